#pragma once

// The sample print-outs of the result sheets: one routine per result-sheet
// template, opened on LABORATORY with fixed values so that a format's layout
// can be seen without a patient; and the choice of routine from a format's
// form type and value type.

#include <QList>
#include <QString>
#include <QStringList>

namespace lab::formats {

// A value handed to a template: the hospital's name or address (read when
// the routine runs) or a fixed text.
struct SampleValue {
    enum Kind { HospitalName, HospitalAddress, Fixed } kind = Fixed;
    QString text;  // for Fixed
};

struct SampleSubReport {
    QString name;
    QList<SampleValue> values;  // its own list, never the main template's
};

struct SampleRoutine {
    QString name;          // "PrintSampleAPTT"
    QString templateName;  // empty for PrintNoSample, which does nothing
    QList<SampleValue> values;
    QList<SampleSubReport> subReports;
    QString caption;
    bool printDirectly = false;
};

// The 21 routines.
const QList<SampleRoutine>& sampleRoutines();
// The routine of that name, or null.
const SampleRoutine* findSampleRoutine(const QString& name);
// Whether a template (a file name, letter case ignored) is a result sheet's,
// one of the routines'. A result sheet is the one print-out whose template
// may keep the paper it names (A4) whatever paper is set; every list,
// logbook, slip and report prints on the paper set, or on a paper of its own
// that lies inside a Letter sheet.
bool isResultSheetTemplate(const QString& fileName);
// The values in order, with the hospital's name and address filled in.
QStringList sampleValueTexts(const QList<SampleValue>& values, const QString& hospitalName, const QString& hospitalAddress);

// The pictures of the sample-sheet view: each number shows the first page of
// the sample sheet of that routine, rendered by our own runtime on a small
// catalogue and kept in the program's resources (formats/samplepictures).
struct SamplePicture {
    int code;
    QString routine;
};
const QList<SamplePicture>& samplePictures();
// The resource path of picture `code` (it may not exist).
QString samplePicturePath(int code);

// What the sample command does for a pair of codes, compared exactly as
// shown (no trimming, letter case counts).
struct SampleChoice {
    enum Kind {
        Routine,  // run `routine`
        Message,  // "No printout available for this result."
        Nothing,  // do nothing at all
    } kind = Message;
    QString routine;
    QString argument;  // the text handed to routines that take one
};
SampleChoice sampleRoutineFor(const QString& formType, const QString& valueType);

// The kind of result sheet a pair of codes prints, in words ("Urinalysis",
// "With normal values"), as lists show a format instead of its codes;
// "No print-out" for a pair that prints none.
QString resultSheetName(const QString& formType, const QString& valueType);

} // namespace lab::formats
