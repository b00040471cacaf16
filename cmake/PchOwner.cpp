// Compiled only so that its target makes the precompiled headers the other targets reuse.
