#pragma once

namespace lab::db {

// How many connections of this thread have a transaction open (a savepoint
// counts with its transaction). The windows show no message while one is:
// a box waits for the user, and every row and lock the save holds would
// wait with it, keeping other workstations out. A save that is refused
// rolls back first, then says why.
int openTransactions();

} // namespace lab::db
