// Placeholder until the world layer lands.
