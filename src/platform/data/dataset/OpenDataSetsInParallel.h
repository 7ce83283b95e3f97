#pragma once

#include <functional>
#include <vector>

class TDataSet;

// Opens `dataSets` as Open would one after another in this order, but reads their tables at
// the same time. First, in order on this thread, each opens its connection and checks its
// settings against its table (so the login box is asked here, before any read starts),
// except a data set on a store that connects on any thread (StoreConnectsOnAnyThread):
// that one connects on its reading thread, with the account the run accepted before or its
// settings give, so that the logins to a server overlap. Then the tables are read, with
// their sort keys, each on a thread of its own, this thread among them, so that the cores
// are shared among them however unequal they are. A reading thread's login that would have to ask
// (TLoginWithoutAsking) is asked on this thread afterwards, in order, and once it is
// accepted the later such logins are made on their reading threads again. Last, in order on
// this thread again, each data set opens on its rows and tells its controls, or, when a
// step failed for it, `failed` is called with it inside the handler of its failure
// (std::current_exception() is that failure; `failed` must not throw) and it stays closed;
// the next one goes on. A cancelled login (ELoginCancelled) opens no further data set: those
// before it open as told, then it is thrown, and the later ones stay closed.
void OpenDataSetsInParallel(const std::vector<TDataSet*>& dataSets, const std::function<void(TDataSet*)>& failed);
