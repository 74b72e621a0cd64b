#include "db/Dinero.h"

#include "db/FbError.h"

#include <algorithm>
#include <cmath>

namespace zelvanto {

namespace {

constexpr int kCifrasSignificativas = 15;

qint64 potenciaDeDiez(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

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
    const QString limpio = texto.trimmed();
    bool ok = false;
    const qsizetype punto = limpio.indexOf(u'.');
    const QString entera = punto < 0 ? limpio : limpio.left(punto);
    QString fraccion = punto < 0 ? QString() : limpio.mid(punto + 1);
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
    const qint64 divisor = potenciaDeDiez(-escala);
    const bool negativo = valor < 0;
    quint64 absoluto = negativo ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
    // At most 15 significant digits: decimals beyond them are rounded away (half away from zero).
    const auto cifras = static_cast<int>(QString::number(absoluto).size());
    const int sobrantes = std::min(cifras - kCifrasSignificativas, -escala);
    if (sobrantes > 0) {
        const auto unidad = static_cast<quint64>(potenciaDeDiez(sobrantes));
        absoluto = (absoluto + unidad / 2) / unidad * unidad;
    }
    QString texto = QString::number(absoluto / static_cast<quint64>(divisor));
    QString fraccion =
        QStringLiteral("%1").arg(absoluto % static_cast<quint64>(divisor), -escala, 10, QLatin1Char('0'));
    while (fraccion.endsWith(u'0')) {
        fraccion.chop(1);
    }
    if (!fraccion.isEmpty()) {
        texto += u'.' + fraccion;
    }
    return negativo && (texto != QStringLiteral("0")) ? u'-' + texto : texto;
}

}  // namespace zelvanto
