#pragma once

#include "session/connectionstring.h"

#include <QString>
#include <functional>

class QWidget;

namespace lab {

// Serves the windows that ask for a charge-slip number: the connection
// string of the number search's own connection, the search window itself,
// and two small tests.
class ClassRefNum {
public:
    QString ConnStr(int regType, const QString& regSQLdb) const { return buildConnStr(regType, regSQLdb); }
    bool ConnTest(const QString& connectionString) const { return testConnStr(connectionString); }
    // Shows the charge-slip number search (kind, search value, section) and
    // answers modMain().RefNumSearchResult as the window left it: "1"/"0" for
    // the existence check of a typed number, the chosen number, or the search
    // value after a cancel. The result starts as the search value, so that a
    // window that cannot be shown never hands back an earlier search.
    QString ShowForm(const QString& strAns, const QString& sSearchVal, const QString& sLabSection);
    bool HasNumeric(const QString& s) const { return lab::HasNumeric(s); }

    // The search window is made by the look-up subsystem, which installs its
    // maker here; the window takes the properties mTrans, mSearchVal and
    // mSectionid. Without a maker nothing is shown.
    using WindowMaker = std::function<QWidget*()>;
    static void setSearchWindowMaker(WindowMaker maker);
    // Or the look-up subsystem installs the whole search (a window that sets
    // its members, loads, and shows itself only when there is a list to
    // choose from); it takes precedence over a maker.
    using SearchRunner = std::function<void(const QString& kind, const QString& searchValue, const QString& section)>;
    static void setSearchRunner(SearchRunner runner);
};

// The shared instance.
ClassRefNum& RefNum();

} // namespace lab
