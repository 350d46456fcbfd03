# Sources of the window, message and mouse services, per back end.
