#pragma once

// Registers the 30 graphics functions (screen, images, primitives, text and screen files)
// as one block of the function registry.
void RegisterGraphicsFunctions();
