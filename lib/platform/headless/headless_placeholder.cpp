// Placeholder until the headless services land.
