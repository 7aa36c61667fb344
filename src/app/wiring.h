#pragma once

namespace lab {

// Connects the subsystems that meet only in the finished program: the search
// kinds each catalogue registers with the exam-search dialog, the windows that
// other windows open through a maker, the password decoder. main() calls it
// once; tests that need the whole program call it too.
void wireModule();

} // namespace lab
