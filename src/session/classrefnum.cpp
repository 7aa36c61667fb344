/*
 * Runs the reference-number search through whatever has been registered: a runner comes before a
 * window maker, and with neither the search value itself is the answer. The result travels through
 * modMain().RefNumSearchResult, which ShowForm sets before the search and reads after it.
 */
#include "session/classrefnum.h"
#include "platform/ui/modalrunner.h"
#include "session/modmain.h"

#include <QVariant>
#include <QWidget>
#include <memory>

namespace lab {

namespace {
ClassRefNum::WindowMaker& maker()
{
    // Built on first use, so a maker can be registered even during static initialisation.
    static ClassRefNum::WindowMaker m;
    return m;
}
} // namespace

void ClassRefNum::setSearchWindowMaker(WindowMaker m) { maker() = std::move(m); }

namespace {
ClassRefNum::SearchRunner& runner()
{
    static ClassRefNum::SearchRunner r;
    return r;
}
} // namespace

void ClassRefNum::setSearchRunner(SearchRunner r) { runner() = std::move(r); }

QString ClassRefNum::ShowForm(const QString& strAns, const QString& sSearchVal, const QString& sLabSection)
{
    // Set first, so a search that ends without writing a result returns the value passed in.
    modMain().RefNumSearchResult = sSearchVal;
    try {
        if (runner()) {
            runner()(strAns, sSearchVal, sLabSection);
        } else if (maker()) {
            std::unique_ptr<QWidget> window(maker()());
            if (window) {
                window->setProperty("mTrans", strAns);
                window->setProperty("mSearchVal", sSearchVal);
                window->setProperty("mSectionid", sLabSection);
                ui::runModal(window.get());
            }
        }
    } catch (...) {
        // A search window that cannot be shown leaves the search value as the answer.
    }
    return modMain().RefNumSearchResult;
}

ClassRefNum& RefNum()
{
    static ClassRefNum instance;
    return instance;
}

} // namespace lab
