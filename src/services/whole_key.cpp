#include "services/whole_key.h"

namespace veldan {

std::uint8_t ReadWholeKey(Console& console) {
  std::uint8_t code = console.ReadKey();
  // The scan code of an extended key is already waiting, so this never blocks;
  // a lone code 0 with nothing behind it takes nothing more.
  if (code == 0 && console.KeyPressed()) console.ReadKey();
  return code;
}

}  // namespace veldan
