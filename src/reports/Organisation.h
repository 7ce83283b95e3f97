#pragma once

#include <QString>

// The organisation's name that heads every report: the setting Organisation of the group
// [Reports] in the program's settings (~/.config/Normfond/Normfond.conf), trimmed; empty,
// and no heading, unless it is set.
QString OrganisationName();
