/*
 * Turns scaled integers, doubles and decimal text into a qint64 count of ten-thousandths, and
 * writes such counts back as short decimal text. Scaled integers with more than four decimals and
 * general text both round through divideRedondeando, half away from zero. Output takes its own
 * path: DecimalCorto works on the unsigned magnitude for any scale, and textoCorto calls it with
 * the fixed scale of four decimals.
 */
#include "db/Dinero.h"

#include "db/FbError.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelvanto {

namespace {

constexpr int kCifrasSignificativas = 15;

// Holds for n up to 18, since 10^19 no longer fits in qint64; zero or a negative n gives 1.
qint64 potenciaDeDiez(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

// Needs a positive divisor. The step away from zero takes its sign from valor because the quotient
// may already be 0: -5 by 10 gives quotient 0, remainder -5, and so -1.
qint64 divideRedondeando(qint64 valor, qint64 divisor)
{
    const qint64 cociente = valor / divisor;
    const qint64 resto = valor % divisor;
    if (2 * (resto < 0 ? -resto : resto) >= divisor) {
        return cociente + (valor < 0 ? -1 : 1);
    }
    return cociente;
}

}  // namespace

Dinero Dinero::deEscalado(qint64 valor, int escala)
{
    const int decimales = -escala;
    // With escala -2, 1234 is multiplied by 100 to give 123400 (12.34); with -6, 1234567 is
    // divided by 100 and rounds to 12346 (1.2346).
    if (decimales <= kDecimales) {
        return Dinero(valor * potenciaDeDiez(kDecimales - decimales));
    }
    return Dinero(divideRedondeando(valor, potenciaDeDiez(decimales - kDecimales)));
}

Dinero Dinero::deReal(double valor)
{
    return Dinero(std::llround(valor * 10000.0));
}

Dinero Dinero::deTexto(const QString& texto)
{
    // A plain whole number, as most columns hold, without the general parse below.
    if (!texto.isEmpty() && texto.size() <= 13 &&
        std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        qint64 entero = 0;
        for (const QChar c : texto) {
            entero = entero * 10 + (c.unicode() - u'0');
        }
        return Dinero(entero * potenciaDeDiez(kDecimales));
    }
    const QString limpio = texto.trimmed();
    bool ok = false;
    const qsizetype punto = limpio.indexOf(u'.');
    const QString entera = punto < 0 ? limpio : limpio.left(punto);
    QString fraccion = punto < 0 ? QString() : limpio.mid(punto + 1);
    // The sign is kept apart because "-0.5" has a whole part of 0, which cannot carry it.
    const bool negativo = entera.startsWith(u'-');
    const QString cifras = negativo || entera.startsWith(u'+') ? entera.mid(1) : entera;
    const auto soloCifras = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if ((cifras.isEmpty() && fraccion.isEmpty()) || !soloCifras(cifras) || !soloCifras(fraccion) ||
        cifras.size() > 14) {
        throw ErrorConversion(QStringLiteral("'%1' no es un valor numérico válido").arg(texto));
    }
    const qint64 parteEntera = cifras.isEmpty() ? 0 : cifras.toLongLong(&ok);
    // One digit beyond the four kept is enough to decide the rounding: "1.23456" becomes 123456
    // and then 12346. Padding lets "1.5" use the same factor of 100000.
    fraccion = fraccion.left(kDecimales + 1).leftJustified(kDecimales + 1, u'0');
    qint64 valor = 0;
    if (qMulOverflow(parteEntera, qint64{100000}, &valor) || qAddOverflow(valor, fraccion.toLongLong(), &valor)) {
        throw ErrorConversion(QStringLiteral("'%1' no es un valor numérico válido").arg(texto));
    }
    valor = divideRedondeando(valor, 10);
    return Dinero(negativo ? -valor : valor);
}

QString Dinero::textoCorto() const
{
    return DecimalCorto(valor_, -kDecimales);
}

QString DecimalCorto(qint64 valor, int escala)
{
    if (escala >= 0) {
        return QString::number(valor * potenciaDeDiez(escala));
    }
    const int decimales = -escala;
    const bool negativo = valor < 0;
    // Negating as unsigned also covers the lowest qint64, whose magnitude has no signed
    // counterpart.
    quint64 absoluto = negativo ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
    // At most 15 significant digits: decimals beyond them are rounded away (half away from zero).
    int cifras = 1;
    for (quint64 v = absoluto; v >= 10; v /= 10) {
        ++cifras;
    }
    // Capped at the decimals so whole digits are never rounded: 12345678901234567 at scale -4
    // drops two digits and prints 1234567890123.46.
    const int sobrantes = std::min(cifras - kCifrasSignificativas, decimales);
    if (sobrantes > 0) {
        const auto unidad = static_cast<quint64>(potenciaDeDiez(sobrantes));
        absoluto = (absoluto + unidad / 2) / unidad * unidad;
    }
    const auto divisor = static_cast<quint64>(potenciaDeDiez(decimales));
    quint64 entero = absoluto / divisor;
    quint64 fraccion = absoluto % divisor;
    // Written from the last digit back, once per price of a cycle: no intermediate strings.
    std::array<char, 48> texto{};
    char* const fin = texto.data() + texto.size();
    char* p = fin;
    bool hayFraccion = false;
    for (int i = 0; i < decimales; ++i, fraccion /= 10) {
        const auto cifra = static_cast<char>('0' + fraccion % 10);
        // Zeros are skipped only until the first nonzero digit from the right, so 10500 at scale
        // -4 prints 1.05.
        if (hayFraccion || cifra != '0') {
            *--p = cifra;
            hayFraccion = true;
        }
    }
    if (hayFraccion) {
        *--p = '.';
    }
    // Runs at least once, so a value below one keeps its leading 0.
    do {
        *--p = static_cast<char>('0' + entero % 10);
        entero /= 10;
    } while (entero != 0);
    if (negativo && !(fin - p == 1 && *p == '0')) {
        *--p = '-';
    }
    return QString::fromLatin1(p, fin - p);
}

}  // namespace zelvanto
