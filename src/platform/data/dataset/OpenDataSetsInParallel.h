#pragma once

#include <functional>
#include <vector>

class TDataSet;

// Opens `dataSets` as Open would one after another in this order, but reads their tables at
// the same time. First, in order on this thread, each opens its connection and checks its
// settings against its table (so the login box is asked here, before any read starts);
// only a data set whose settings one before it logged in with already, on a store that
// connects on any thread (StoreConnectsOnAnyThread), leaves that to its reading thread, so
// that the logins to a server overlap. Then the tables are read, with their sort keys, on
// as many threads as the machine runs at once, at most one per data set, this thread among
// them. A reading thread's login that would have to ask (TLoginWithoutAsking) is made again
// on this thread afterwards, in order, and its table read then. Last, in order on this thread again,
// each data set opens on its rows and tells its controls, or, when a step failed for it,
// `failed` is called with it inside the handler of its failure (std::current_exception() is
// that failure; `failed` must not throw) and it stays closed; the next one goes on. A
// cancelled login (ELoginCancelled) prepares no further data set: those before it open as
// told, then it is thrown, and the later ones stay closed.
void OpenDataSetsInParallel(const std::vector<TDataSet*>& dataSets, const std::function<void(TDataSet*)>& failed);
