// Placeholder until the input layer lands.
