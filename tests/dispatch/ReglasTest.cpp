/*
 * Checks how article rows become text: the classing of keys and the wording of refusals, the
 * bar-separated line of 16 fields, the comma-separated error line, and files of such text written
 * and read back. Each test builds its own objects or folder, so the tests can run in any order.
 * Inside a test the order does count: ArmadoLineas carries the quick key from one row to the next,
 * and the file tests rewrite one path step by step. Expected results are spelled out as literal
 * text or bytes, so a changed word, field position or encoding fails here.
 */
#include "db/FbError.h"
#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/ArmadoLineas.h"
#include "dispatch/LineaArticulo.h"
#include "dispatch/ReglasClave.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Pins the short date pattern, because the expected dates below are spelled day first, as in
// "04/03/2026".
FormatosRegionales diaMesAnio()
{
    FormatosRegionales f;
    f.fechaCorta = QStringLiteral("dd/MM/yyyy");
    return f;
}

// Builds a row whose name, price and weight mark stay the same, so that key, quick key and days
// alone decide what a test sees. An empty dias stands for a row without a usable number of days.
FilaArticulo Fila(const QString& clave, const QString& tecla, std::optional<qint64> dias)
{
    FilaArticulo f;
    f.clave = clave;
    f.nombre = QStringLiteral("QUESO FRESCO");
    f.precio = Dinero::deTexto(QStringLiteral("12.50"));
    // The quick key is held as text and as a number; both come from the same string so that they
    // cannot disagree.
    f.teclaTexto = tecla;
    f.tecla = Dinero::deTexto(tecla);
    f.pesado = QStringLiteral("S");
    f.dias_ = dias;
    // The error text is set even when the days are good: rows accepted below show that its
    // presence alone refuses nothing.
    f.errorDias_ = QStringLiteral("días que no son número");
    return f;
}

}  // namespace

TEST(ReglasClave, CadaRechazoSeDiceConLasMismasPalabrasEnCadaLugar)
{
    // A name that holds a marker of the words' own keeps it as it is.
    const QString nombre = QStringLiteral("Pan %2 de %3");
    const QString rol = QStringLiteral("Clave bascula");
    TextosRechazo t = TextosDeRechazo(ResultadoClave::SinClave, QString(), nombre, rol);
    EXPECT_EQ(t.causa,
              QStringLiteral("No fue posible generar el cambio de precio de los articulos por falta de clave."));
    EXPECT_EQ(t.detalle,
              QStringLiteral("El artículo Pan %2 de %3 no cuenta con una clave asignada en el rol Clave bascula"));
    // A missing key logs the same sentence as the detail. The two other refusals have a log text
    // of their own, which names the article but not the key.
    EXPECT_EQ(t.bitacora, t.detalle);
    EXPECT_EQ(t.motivo, QStringLiteral("no tiene clave en el rol Clave bascula"));
    t = TextosDeRechazo(ResultadoClave::MayorACinco, QStringLiteral("123456"), nombre, rol);
    EXPECT_EQ(t.causa, QStringLiteral(
                           "No fue posible generar el cambio de precio de los articulos por clave mayor a 5 digitos."));
    EXPECT_EQ(t.detalle, QStringLiteral("El artículo Pan %2 de %3 con la clave: 123456"));
    EXPECT_EQ(t.bitacora, QStringLiteral("Error por clave mayor a 5 digitos en el artículo Pan %2 de %3"));
    EXPECT_EQ(t.motivo, QStringLiteral("clave mayor a 5 dígitos"));
    t = TextosDeRechazo(ResultadoClave::Alfanumerica, QStringLiteral("12A"), nombre, rol);
    EXPECT_EQ(t.causa,
              QStringLiteral("No fue posible generar el cambio de precio de los articulos por la clave alfanumérica."));
    EXPECT_EQ(t.detalle, QStringLiteral("El artículo Pan %2 de %3 con la clave: 12A"));
    EXPECT_EQ(t.bitacora, QStringLiteral("Error por la clave alfanumérica en el artículo Pan %2 de %3"));
    EXPECT_EQ(t.motivo, QStringLiteral("clave alfanumérica"));
}

TEST(ArmadoLineas, CadaFilaComoLaTomanElCicloYLaVistaPrevia)
{
    AjustesEnvio ajustes;
    ajustes.clasificadores = true;
    ajustes.fechaCadGlobal = QStringLiteral("15");
    ArmadoLineas armado(ajustes, diaMesAnio(), QDate(2026, 3, 1));
    // Counts fields from 0, like section(): 0 is the operation letter, 1 the padded key, 2 the
    // quick key and 12 the first of the two shelf-life dates.
    const auto campo = [](const LineaArmada& l, int n) { return l.linea.section(u'|', n, n); };

    const LineaArmada a = armado.arma(Fila(QStringLiteral("12"), QStringLiteral("4"), 3));
    ASSERT_TRUE(a.aceptada());
    EXPECT_FALSE(a.teclaRepetida);
    EXPECT_EQ(a.clave(), QStringLiteral("00012"));
    // The content is the line less its first two characters, the operation letter and the bar
    // after it.
    EXPECT_EQ(a.contenido(), QStringView(a.linea).sliced(2));
    EXPECT_EQ(campo(a, 2), QStringLiteral("4"));
    // The row's own 3 days win over the global 15: 1 March plus 3 is 4 March.
    EXPECT_EQ(campo(a, 12), QStringLiteral("04/03/2026"));

    // A refused key builds nothing, and the quick key of the row before it still counts.
    const LineaArmada r = armado.arma(Fila(QStringLiteral("12A"), QStringLiteral("4"), std::nullopt));
    EXPECT_EQ(r.resultado, ResultadoClave::Alfanumerica);
    EXPECT_TRUE(r.linea.isEmpty());

    // The accepted row before held the same quick key: this line goes without it. No days of its
    // own: the global shelf life.
    const LineaArmada b = armado.arma(Fila(QStringLiteral("13"), QStringLiteral("4"), 0));
    EXPECT_TRUE(b.teclaRepetida);
    EXPECT_EQ(campo(b, 2), QStringLiteral("0"));
    // 1 March plus the global 15 days is 16 March.
    EXPECT_EQ(campo(b, 12), QStringLiteral("16/03/2026"));

    // "0" is no quick key at all.
    EXPECT_FALSE(armado.arma(Fila(QStringLiteral("14"), QStringLiteral("0"), 1)).teclaRepetida);
    EXPECT_FALSE(armado.arma(Fila(QStringLiteral("15"), QStringLiteral("0"), 1)).teclaRepetida);
}

TEST(ArmadoLineas, UnaCaducidadGeneralQueNoEsNumeroSoloFallaDondeHaceFalta)
{
    AjustesEnvio ajustes;
    ajustes.clasificadores = true;
    ajustes.fechaCadGlobal = QStringLiteral("quince");
    ArmadoLineas armado(ajustes, diaMesAnio(), QDate(2026, 3, 1));
    // The global text "quince" does no harm here: the row has 3 days of its own, so nothing needs
    // the global value as a number.
    EXPECT_TRUE(armado.arma(Fila(QStringLiteral("1"), QStringLiteral("0"), 3)).aceptada());
    // Zero days fall back on the global value, and only then does its conversion fail.
    EXPECT_THROW(armado.arma(Fila(QStringLiteral("2"), QStringLiteral("0"), 0)), ErrorConversion);
    // With clasificadores off the global value is not consulted: zero days stay zero and the date
    // is the day itself.
    ajustes.clasificadores = false;
    ArmadoLineas sinClasificadores(ajustes, diaMesAnio(), QDate(2026, 3, 1));
    EXPECT_EQ(sinClasificadores.arma(Fila(QStringLiteral("2"), QStringLiteral("0"), 0)).linea.section(u'|', 12, 12),
              QStringLiteral("01/03/2026"));
}

TEST(ReglasClave, ClavesYPeso)
{
    // Length is judged before content: "ABCDEF" is refused as too long, not as alphanumeric.
    // Leading zeros are accepted, and a space counts as a character that is not a digit.
    const std::pair<const char*, ResultadoClave> claves[] = {
        {"7", ResultadoClave::Aceptada},         {"00123", ResultadoClave::Aceptada},
        {"12345", ResultadoClave::Aceptada},     {"", ResultadoClave::SinClave},
        {"123456", ResultadoClave::MayorACinco}, {"ABCDEF", ResultadoClave::MayorACinco},
        {"12A", ResultadoClave::Alfanumerica},   {" 123", ResultadoClave::Alfanumerica},
        {"١٢", ResultadoClave::Alfanumerica},  // digits, but not ASCII ones
    };
    for (const auto& [clave, esperado] : claves) {
        EXPECT_EQ(ClasificaClave(QString::fromUtf8(clave)), esperado) << clave;
    }
    // Flag and code do not follow the same rule. "Pesado" and "PESADO" give flag 0 like "S", yet
    // code 2, while lower-case "pesado" gives flag 1, so the comparison minds case.
    const std::tuple<const char*, int, const char*> pesos[] = {
        {"S", 0, "1"}, {"Pesado", 0, "2"}, {"PESADO", 0, "2"}, {"pesado", 1, "2"},
        {"N", 1, "2"}, {"Pieza", 1, "2"},  {"", 1, "2"},
    };
    for (const auto& [texto, bandera, codigo] : pesos) {
        EXPECT_EQ(BanderaPeso(QString::fromUtf8(texto)), bandera) << texto;
        EXPECT_EQ(CodigoPesoError(QString::fromUtf8(texto)), QString::fromUtf8(codigo)) << texto;
    }
    // The weight code appears twice, as third and as last field. An empty shelf life keeps its
    // place between two commas, so later fields do not shift.
    EXPECT_EQ(
        LineaErrorClave(QStringLiteral("12A"), QStringLiteral("Queso, fresco"), QStringLiteral("S"),
                        Dinero::deTexto(QStringLiteral("12.50")), QString(), Dinero::deTexto(QStringLiteral("5"))),
        QStringLiteral("12A,Queso fresco,1,12.5,,5,1"));

    // Whatever a key, a name or a shelf life holds, one article is one line of seven fields.
    const std::tuple<const char*, const char*, const char*, const char*> raros[] = {
        {"1,2", "Pan", "3", "1\\x2C2,Pan,2,1,3,0,2"},
        {"12\r\n3", "Pan", "", "12\\r\\n3,Pan,2,1,,0,2"},
        {"\t9\x01", "Queso\r\nfresco, rico", "1\n", "\\t9\\x01,Queso\\r\\nfresco rico,2,1,1\\n,0,2"},
        {"C:\\12", "Pan\x7f", "2,5", "C:\\\\12,Pan\\x7F,2,1,2\\x2C5,0,2"},
    };
    for (const auto& [clave, nombre, dias, esperada] : raros) {
        const QString linea = LineaErrorClave(QString::fromUtf8(clave), QString::fromUtf8(nombre), QStringLiteral("N"),
                                              Dinero::deTexto(QStringLiteral("1")), QString::fromUtf8(dias), Dinero());
        EXPECT_EQ(linea, QString::fromUtf8(esperada)) << clave;
        EXPECT_EQ(linea.split(u',').size(), 7) << clave;
        EXPECT_FALSE(linea.contains(u'\r') || linea.contains(u'\n')) << clave;
    }
}

TEST(LineaArticulo, EjemploYBordes)
{
    const QDate hoy = QDate::currentDate();
    // Built from the same hoy that is passed in, so a run across midnight still compares equal
    // dates.
    const QString fecha = hoy.addDays(10).toString(QStringLiteral("dd/MM/yyyy"));
    ArticuloBascula a{QStringLiteral("123"),
                      QStringLiteral("QUESO FRESCO"),
                      0,
                      Dinero::deTexto(QStringLiteral("4")),
                      Dinero::deTexto(QStringLiteral("12.50")),
                      10};
    EXPECT_EQ(AgregaArticulo(a, false, hoy, diaMesAnio()),
              QStringLiteral("M|00123|4|12.5|QUESO FRESCO|QUESO FRESCO|0|1|0|0|0|12.5|") + fecha + u'|' + fecha +
                  QStringLiteral("|200|AACCCCCCEEEEEE"));

    // 25 characters with a comma at position 10: the first 20 less the comma.
    a = {QStringLiteral("7"),
         QStringLiteral("Salchicha, de pavo ahumada"),
         1,
         {},
         Dinero::deTexto(QStringLiteral("-3")),
         -2};
    const QStringList campos = AgregaArticulo(a, true, QDate(2026, 3, 1), diaMesAnio()).split(u'|');
    ASSERT_EQ(campos.size(), 16);
    EXPECT_EQ(campos[0], QStringLiteral("A"));
    EXPECT_EQ(campos[1], QStringLiteral("00007"));
    EXPECT_EQ(campos[2], QStringLiteral("0"));
    EXPECT_EQ(campos[3], QStringLiteral("0"));
    EXPECT_EQ(campos[4], QStringLiteral("Salchicha de pavo a"));
    EXPECT_EQ(campos[5], campos[4]);
    EXPECT_EQ(campos[6], QStringLiteral("1"));
    EXPECT_EQ(campos[11], QStringLiteral("0"));
    // Negative days count backwards: 1 March less 2 is 27 February in 2026.
    EXPECT_EQ(campos[12], QStringLiteral("27/02/2026"));

    // Separators inside a name would shift every later field.
    a.nombre = QStringLiteral("Pan|dulce\r\nde,casa");
    EXPECT_EQ(AgregaArticulo(a, false, hoy, diaMesAnio()).split(u'|').at(4), QStringLiteral("Pandulcedecasa"));
}

TEST(LineaArticulo, FechaDeCaducidadSoloDentroDeLasFechas)
{
    const QDate hoy(2026, 3, 1);
    // Both ends of the range, 1 January of year 1 and 31 December 9999, are still accepted.
    const std::pair<qint64, QDate> validas[] = {
        {0, hoy},
        {-2, QDate(2026, 2, 27)},
        {999, QDate(2028, 11, 24)},
        {hoy.daysTo(QDate(9999, 12, 31)), QDate(9999, 12, 31)},
        {hoy.daysTo(QDate(1, 1, 1)), QDate(1, 1, 1)},
    };
    for (const auto& [dias, fecha] : validas) {
        EXPECT_EQ(FechaCaducidad(hoy, dias), fecha) << dias;
    }
    // Values a 32-bit conversion would wrap round into dates like "03/12/-3543475".
    const qint64 invalidas[] = {
        hoy.daysTo(QDate(9999, 12, 31)) + 1, hoy.daysTo(QDate(1, 1, 1)) - 1,    3000000000, 99999999999,
        std::numeric_limits<qint64>::max(),  std::numeric_limits<qint64>::min()};
    for (const qint64 dias : invalidas) {
        EXPECT_THROW(FechaCaducidad(hoy, dias), ErrorConversion) << dias;
        ArticuloBascula a;
        a.clave = QStringLiteral("1");
        a.diasCaducidad = dias;
        // The line builder must let the error through, so that no line with a made-up date comes
        // out.
        EXPECT_THROW(AgregaArticulo(a, false, hoy, diaMesAnio()), ErrorConversion) << dias;
    }
}

TEST(ArchivoIntercambio, AnsiConCrLfYPrimeraLinea)
{
    CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("dibalscopItems2.Txt"));
    GuardaLineas(ruta, {QStringLiteral("uno ñ"), QStringLiteral("dos")}, CodigoDePrueba());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The ñ is the single byte F1, and the last line ends in CR LF too.
    EXPECT_EQ(f.readAll(), QByteArray("uno \xF1\r\ndos\r\n"));
    // Closed before the next write, since on Windows an open handle can block the replacement of a
    // file.
    f.close();
    // An empty list still replaces the old content and leaves a file of zero bytes.
    GuardaLineas(ruta, {}, CodigoDePrueba());
    EXPECT_EQ(QFile(ruta).size(), 0);
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("dibalscopItems2.Txt")});
    // The folder "no" does not exist, and the failure is reported even though there are no lines
    // to write.
    EXPECT_THROW(GuardaLineas(carpeta.ruta(QStringLiteral("no/existe.Txt")), {}, CodigoDePrueba()), std::exception);

    // A missing file gives nullopt and an empty one an empty string, so a caller can tell them
    // apart.
    EXPECT_EQ(LeePrimeraLinea(carpeta.ruta(QStringLiteral("nada")), CodigoDePrueba()), std::nullopt);
    EXPECT_EQ(LeePrimeraLinea(ruta, CodigoDePrueba()), QString());
    GuardaLineas(ruta, {QStringLiteral("OK"), QStringLiteral("otra")}, CodigoDePrueba());
    EXPECT_EQ(LeePrimeraLinea(ruta, CodigoDePrueba()), QStringLiteral("OK"));
}

// A file of many batches comes out whole and in order; one left unconfirmed (a cycle that failed
// half way) leaves the old file as it was and nothing beside it.
TEST(ArchivoIntercambio, LargoEnteroOIntacto)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("dibalscopItems2.Txt"));
    QByteArray esperado;
    {
        ArchivoDeLineas archivo(ruta, CodigoDePrueba());
        for (int i = 0; i < 20000; ++i) {
            const QString linea = QStringLiteral("%1\tJamón %2").arg(i).arg(i % 7);
            archivo.agrega(linea);
            // The expected bytes are put together by hand, without the encoder under test; F3 is
            // the ó.
            esperado += QByteArray::number(i) + "\tJam\xF3n " + QByteArray::number(i % 7) + "\r\n";
        }
        // Confirming is what puts the new content in place; the second block below leaves this
        // call out.
        archivo.confirma();
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Keeps the sample big enough: 88,890 digits plus 10 more bytes for each of 20,000 lines make
    // 288,890, above 262,144. A shorter loop would fail here instead of quietly testing less.
    ASSERT_GT(esperado.size(), 4 * 64 * 1024);
    EXPECT_EQ(f.readAll(), esperado);
    f.close();
    {
        // Leaves the scope without confirma(), as happens when an exception unwinds the stack.
        ArchivoDeLineas archivo(ruta, CodigoDePrueba());
        for (int i = 0; i < 20000; ++i) {
            archivo.agrega(QStringLiteral("a medias"));
        }
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), esperado);
    // Hidden and system entries are asked for as well, because QDir::Files alone would pass over a
    // leftover hidden file.
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("dibalscopItems2.Txt")});
}
