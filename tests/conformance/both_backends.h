#pragma once
// The conformance run holds both window layers, the in-memory one and Qt
// offscreen, and lets a test choose which one testLayer() answers.

enum class Backend { Headless, Qt };

void useBackend(Backend backend);
