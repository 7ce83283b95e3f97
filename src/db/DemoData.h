#pragma once

#include <QString>

// Fills the empty database at `dbPath` with a small card index of real national standards:
// OKS codes, departments, about forty cards, their amendments and issued copies, in one
// transaction. Throws EDatabaseError when the database already holds rows in any of its
// lists or cards, or cannot be written; on failure nothing is written.
void FillDemo(const QString& dbPath);
