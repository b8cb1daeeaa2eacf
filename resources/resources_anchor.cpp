// Anchor for the resource library; the pictures are added by qt_add_resources.
