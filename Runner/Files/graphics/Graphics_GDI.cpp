#include "graphics/Graphics_GDI.h"

DrawingStateRecord &DrawingState() {
  static DrawingStateRecord state;
  return state;
}
