#pragma once

namespace lab {

// Registers the result formats with the exam-search dialog (kind 7:
// FormCode, Description, FormType, ValueType), the reagents (kind 8:
// reagentcode, reagent) and an exam's age groups (kind 10: AgeCode, Age).
void registerFormatSearchKinds();

} // namespace lab
