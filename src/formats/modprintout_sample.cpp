/*
 * Looks a sample print-out up by name and takes the shared current report through its steps in
 * order: drop the old one, open the template, prepare the subreports, then show or print it.
 */
#include "formats/modprintout_sample.h"
#include "formats/sampleprintouts.h"
#include "session/modmain.h"
#include "session/reportengine.h"

namespace lab::modPrintOut_Sample {

void RunSampleRoutine(const QString& name, const QString&)
{
    const formats::SampleRoutine* r = formats::findSampleRoutine(name);
    if (!r || r->templateName.isEmpty())
        return;
    const ModMain& m = modMain();
    const auto values = [&](const QList<formats::SampleValue>& list) {
        QVariantList v;
        for (const QString& t : formats::sampleValueTexts(list, m.HospitalName, m.HospitalAddress))
            v << t;
        return v;
    };
    // A template that cannot be opened leaves nothing to prepare or show,
    // never a report held from before.
    CurrentReport().reset();
    OpenReport(r->templateName, QStringLiteral("LABORATORY"), values(r->values));
    for (const formats::SampleSubReport& s : r->subReports) {
        // The report is tested ahead of each subreport and again after the loop, which covers
        // routines that have no subreports.
        if (!CurrentReport())
            return;
        OpenSubReport(s.name, QStringLiteral("LABORATORY"), values(s.values));
    }
    if (!CurrentReport())
        return;
    ShowReport(false, r->caption, r->printDirectly);
}

} // namespace lab::modPrintOut_Sample
