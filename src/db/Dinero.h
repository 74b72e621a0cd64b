#pragma once

#include <QString>
#include <QtGlobal>

namespace zelvanto {

// Money with four decimals, held as ten-thousandths: never a double.
class Dinero {
public:
    static constexpr int kDecimales = 4;

    constexpr Dinero() = default;
    static constexpr Dinero deDiezmilesimos(qint64 valor) { return Dinero(valor); }
    // A fixed-point value with the given (negative or zero) decimal scale, rounded half away from zero.
    static Dinero deEscalado(qint64 valor, int escala);
    static Dinero deReal(double valor);
    // Decimal text with "." as separator; throws ErrorConversion when it is not a number.
    static Dinero deTexto(const QString& texto);

    constexpr qint64 diezmilesimos() const { return valor_; }
    // Fewest digits, "." as separator, no thousands separator, no trailing zeros.
    QString textoCorto() const;

    friend constexpr bool operator==(Dinero, Dinero) = default;

private:
    constexpr explicit Dinero(qint64 valor) : valor_(valor) {}
    qint64 valor_ = 0;
};

// A fixed-point value as decimal text, without trailing zeros or a lone point.
QString DecimalCorto(qint64 valor, int escala);

}  // namespace zelvanto
