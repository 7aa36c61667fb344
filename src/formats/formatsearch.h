#pragma once

namespace lab {

// Registers the result formats with the exam-search dialog (kind 7:
// FormCode, Description, FormType, ValueType).
void registerFormatSearchKinds();

} // namespace lab
