#pragma once

// Registers the event functions (performing events on the calling instance) and the
// resource functions (discarding and restoring the memory of images and sound players),
// the last block of the function registry.
void RegisterMiscFunctions();
