#pragma once

#include "catalogue/pickedexam.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lab {

// The older modal picker of laboratory exams, or of an exam's specimens,
// which hands the chosen entry back to the window named by its mode.
class frmSearchExam : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchExam(QWidget* parent = nullptr);

    // Set by the opener before it shows the window.
    QString ExamCode;
    QString SpecimenID;
    QString mode;  // "1" to "3" request entry, "4" the specimen window: specimens; any other value exams
    PickedExamReceiver* Target = nullptr;

    QLineEdit* txtSearchCriteria = nullptr;
    QTreeWidget* lvwExams = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The load: resets the target's results and runs the search (once).
    void Form_Load();
    void Search();
    void Pick();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool specimenMode() const;
    bool m_started = false;
};

} // namespace lab
