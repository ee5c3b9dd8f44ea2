/*
 * Allocates black pictures and keeps the shared budget that decoders ask before allocating. A
 * scope replaces the budget record while it lives; without one, each picture is measured against
 * the full limit alone.
 */
#include "resources/Support_Picture.h"

#include <algorithm>
#include <string>

#include "platform/Platform.h"

namespace {

ImageBudgetRecord budget;

}  // namespace

std::unique_ptr<Bitmap24> Bitmap24_Create(int width, int height) {
  auto image = std::make_unique<Bitmap24>();
  image->Width = std::max(width, 0);
  image->Height = std::max(height, 0);
  image->Pixels.assign(size_t(image->Width) * size_t(image->Height) * 3, 0);
  return image;
}

bool TakeImageBudget(int64_t width, int64_t height) {
  if (width < 0 || height < 0) return false;
  // Neither side exceeds 2^31, so the product fits.
  uint64_t bytes = uint64_t(width) * uint64_t(height) * 3;
  uint64_t used = budget.Scopes > 0 ? budget.Used : 0;
  // Subtracting from the limit avoids the overflow that adding bytes to used could cause.
  if (bytes <= budget.Limit - std::min(used, budget.Limit)) {
    if (budget.Scopes > 0) budget.Used += bytes;
    return true;
  }
  if (!budget.Reported)
    ShowMessage("The game's images need more than " + std::to_string(budget.Limit >> 20) +
                " MB of memory.");
  // Outside a scope this stays false, so every refusal shows the message.
  budget.Reported = budget.Scopes > 0;
  return false;
}

ImageBudgetScope::ImageBudgetScope(uint64_t limit) : saved_(budget) {
  budget = ImageBudgetRecord{limit, 0, saved_.Scopes + 1, false};
}

ImageBudgetScope::~ImageBudgetScope() {
  // Brings back the outer record, so nested scopes must end in reverse order.
  budget = saved_;
}
