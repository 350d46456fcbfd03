// Placeholder until the image layer lands.
