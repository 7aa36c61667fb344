#pragma once

// The in-patient request header and exam table that the in-patient counter
// and the late-charge window share: which boxes open on a picked admission
// and what an empty window shows.

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lab::ui {
class EntryGrid;
}

namespace lab::entry {

struct RequestHeaderForm {
    QLineEdit* admission = nullptr;   // the admission number typed
    QLineEdit* doctorName = nullptr;  // the requesting doctor's name
    QList<QLabel*> patient;           // the admission's values shown
    QLineEdit* doctorId = nullptr;
    QPushButton* browseDoctor = nullptr;
    QComboBox* rush = nullptr;
    QComboBox* transplant = nullptr;
    QComboBox* dialysis = nullptr;
    QGroupBox* table = nullptr;
    ui::EntryGrid* grid = nullptr;
    QList<QPushButton*> saves;
    QLabel* totalRequests = nullptr;
    QLabel* batchTotal = nullptr;
    QLabel* package = nullptr;
    QGroupBox* study = nullptr;
    QLineEdit* studyId = nullptr;
    QLineEdit* studyName = nullptr;
};

// A picked admission opens the doctor, the exam table, the save commands
// and the study; the first code cell becomes current.
void enableRequestHeader(const RequestHeaderForm& f);

// An empty window waiting for an admission number: the table hidden and
// closed, the saves off, the header and the study cleared, the focus in the
// admission box.
void clearRequestHeader(const RequestHeaderForm& f);

// Looks up the study account typed and, when found, shows its number and
// company (from its start); false when none matches. Database failures
// throw DbError.
bool enterStudyAccount(QLineEdit* id, QLineEdit* name, const QString& text);

} // namespace lab::entry
