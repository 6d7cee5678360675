"""The content validator's checks, one module per kind of file."""
