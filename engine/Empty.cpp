// Keeps the engine library non-empty before any module has sources.
