#pragma once

#include <QString>

// The path of the one package the fixture built; empty when there is none or more than one.
QString BuiltPackage();
