#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zelvanto {

class Conexiones;

// One row of the scale list mBasculas; an empty integer field is std::nullopt.
struct FilaBascula {
    std::optional<qint64> ID;
    std::optional<qint64> MasterAddress;
    QString IpAddress;
    std::optional<qint64> RxPort;
    std::optional<qint64> Group;

    bool operator==(const FilaBascula&) const = default;
};

// Every row of DVQ_BASCULAS, in the order the database returns them. Throws when the table cannot
// be read (its schema not installed, for one).
std::vector<FilaBascula> LeeBasculas(Conexiones& conexiones);

}  // namespace zelvanto
