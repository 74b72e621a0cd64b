#pragma once

#include <QString>

#include <vector>

namespace zelvanto {

struct DestinoTcp {
    QString host;
    int puerto = 0;
};

// Tries a TCP connection to each destination, all at once, each bounded by `plazoMs`. For each,
// in order: empty when it accepted, otherwise why not. Only connects and closes: nothing is sent.
std::vector<QString> PruebaConexionesTcp(const std::vector<DestinoTcp>& destinos, int plazoMs);

}  // namespace zelvanto
