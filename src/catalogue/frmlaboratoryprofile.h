#pragma once

#include "catalogue/pickedexam.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace lab {

class ExamListGrid;

// The older profile builder: marks an exam of the catalogue as a profile and
// records the exams that make it up. Nothing in the system opens it.
class frmLaboratoryProfile : public QDialog, public PickedExamReceiver {
    Q_OBJECT
public:
    explicit frmLaboratoryProfile(QWidget* parent = nullptr);

    QTabWidget* tabMain = nullptr;
    // First tab.
    QLineEdit* txtExamID = nullptr;
    QPushButton* cmdSearchExam = nullptr;
    QLineEdit* txtExam = nullptr;
    QRadioButton* optClass[3] = {};  // Charging C, Result Entry P, Package K
    QLineEdit* txtSpecimenID = nullptr;
    QLineEdit* txtSpecimen = nullptr;
    QTableWidget* grdProfileList = nullptr;
    QPushButton* cmdAddProfile = nullptr;
    QPushButton* cmdEditProfile = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    // Second tab.
    QTreeWidget* tvwProfEntry = nullptr;
    QLabel* lblProfile = nullptr;
    ExamListGrid* grdExams = nullptr;
    QGroupBox* fraSpecimenList = nullptr;
    QTreeWidget* lvwSpecimen = nullptr;
    QPushButton* cmdSaveExams = nullptr;
    QPushButton* cmdCancelExams = nullptr;
    QPushButton* cmdExit = nullptr;

    QString ProfileCode;  // the profile chosen in the tree
    QString ProfileName;

    void FillTreeAndList();
    void PickExam();
    void ProfileListRow_Click();
    void cmdAddProfile_Click();
    void cmdEditProfile_Click();
    void cmdSave_Click();
    void Tree_Click(int childIndex);  // -1: the root
    void LoadProfileExams();
    void OpenExamPicker(const QString& examCode);
    void ListSpecimens();
    void PickSpecimen(int index);
    void cmdSaveExams_Click();

public slots:
    void reject() override;  // closing asks first

private:
    QString classLetter() const;
    QButtonGroup* m_classGroup = nullptr;
    QStringList m_treeCodes;
    int m_specimenRow = 0;
};

} // namespace lab
