// Placeholder until the display layer lands.
