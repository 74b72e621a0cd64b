#pragma once

#include "dispatch/AjustesEnvio.h"
#include "dispatch/ReglasClave.h"
#include "dispatch/SentenciasArticulos.h"
#include "platform/FormatosRegionales.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace zelvanto {

// One row of the selection as a scale would take it.
struct LineaArmada {
    ResultadoClave resultado = ResultadoClave::Aceptada;
    // An earlier row of this cycle holds the same quick key: the line goes without it, and the cycle
    // clears it in the company's data.
    bool teclaRepetida = false;
    QString linea;  // the items line, its action first; empty for a refused row

    bool aceptada() const { return resultado == ResultadoClave::Aceptada; }
    // The line as a scale holds it, less its action ("M" or "A" leave the same article behind).
    QStringView contenido() const;
    // The scale key the line is kept under.
    QStringView clave() const;
};

// The per-row rules of a send, one place for the cycle and the preview: the key check, the quick key
// an earlier row holds, the shelf life (the global one for an article without its own when the
// classifiers are in use) and its date, written once a cycle, and the items line. Rows come in the
// selection's order. Throws ErrorConversion for a shelf life no date can hold.
class ArmadoLineas {
public:
    ArmadoLineas(const AjustesEnvio& ajustes, FormatosRegionales formatos, const QDate& hoy);

    LineaArmada arma(const FilaArticulo& fila);

private:
    const AjustesEnvio& ajustes_;
    // The global shelf life, read once; none when the setting is no whole number, which fails only
    // the rows that need it, as it always has.
    std::optional<qint64> diasGlobal_;
    FormatosRegionales formatos_;
    QDate hoy_;
    QString teclaAnterior_;
    // Each shelf life's date, written once a cycle.
    QHash<qint64, QString> caducidades_;
};

}  // namespace zelvanto
