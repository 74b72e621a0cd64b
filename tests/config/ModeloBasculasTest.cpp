// The scale grid's rules over its model, without a window.

#include "config/ModeloBasculas.h"

#include <gtest/gtest.h>

using namespace zelvanto;

namespace {

// Drives ModeloBasculas by the calls a grid would make and compares the rows as "ip:port" texts.
// The model works on the vector it is given, not on a copy, so the tests read the outcome from
// that vector. A row that entra adds below existing ones is provisional: dejaFila takes it away
// and returns true if nobody touched it, while typing in it or clicking it makes it stay. setData
// refuses what cannot be an address or a port and leaves the reason in motivo.
FilaBascula bascula(const char* ip, std::optional<qint64> puerto)
{
    FilaBascula f;
    f.IpAddress = QString::fromLatin1(ip);
    f.RxPort = puerto;
    return f;
}

// What the list holds, as "ip:port" per row ("" for an empty port).
QStringList comoTexto(const std::vector<FilaBascula>& filas)
{
    QStringList t;
    for (const FilaBascula& f : filas) {
        t.append(f.IpAddress + u':' + (f.RxPort ? QString::number(*f.RxPort) : QString()));
    }
    return t;
}

}  // namespace

TEST(ModeloBasculas, ReglasDeCapturaRapida)
{
    using Paso = std::function<std::optional<Celda>(ModeloBasculas&)>;
    struct Caso {
        const char* nombre;
        std::vector<FilaBascula> inicio;
        Paso paso;
        // The cell the step sends the focus to; no value means that the model moves nothing.
        std::optional<Celda> foco;
        QStringList final;  // after the focus leaves the row it was on
        // The row given to dejaFila after the step. Where a row was added it is that one, so the
        // case shows whether it survives being left.
        int filaDejada;
    };
    // An empty list has no current row, which is the -1 of the first case. The row added there
    // stays when left untouched, unlike the one added below a row that has a port.
    const auto entra = [](int fila) { return Paso([fila](ModeloBasculas& m) { return m.entra(fila); }); };
    const auto clic = [](int fila) {
        return Paso([fila](ModeloBasculas& m) {
            m.pulsaCelda(fila);
            return std::optional<Celda>();
        });
    };
    // Enter on a port looks at the last row: with a port there, it adds a row that already has
    // 3000 and stays; without one, it adds nothing and gives 3000 to the row it moves to. From {0,
    // 1} both end in {1, 0}.
    const auto enter = [](Celda c) {
        return Paso([c](ModeloBasculas& m) { return std::optional<Celda>(m.teclaEnter(c)); });
    };
    // From the address, column 0, it goes to the port; from the port it gives no value and the key
    // is left to the grid.
    const auto derecha = [](Celda c) { return Paso([c](ModeloBasculas& m) { return m.flechaDerecha(c); }); };
    const Caso casos[] = {
        {"entrar a la lista vacía guarda una fila vacía", {}, entra(-1), Celda{0, 0}, {QStringLiteral(":")}, 0},
        {"entrar con puerto en la fila actual agrega una fila que se va si nadie la toca",
         {bascula("10.0.0.1", 3000)},
         entra(0),
         Celda{1, 0},
         {QStringLiteral("10.0.0.1:3000")},
         1},
        {"entrar sin puerto en la fila actual no agrega nada",
         {bascula("10.0.0.1", std::nullopt)},
         entra(0),
         std::nullopt,
         {QStringLiteral("10.0.0.1:")},
         0},
        {"un clic en una fila sin puerto le da 3000",
         {bascula("10.0.0.1", std::nullopt)},
         clic(0),
         std::nullopt,
         {QStringLiteral("10.0.0.1:3000")},
         0},
        {"un clic en una fila con 4001 la deja así",
         {bascula("10.0.0.1", 4001)},
         clic(0),
         std::nullopt,
         {QStringLiteral("10.0.0.1:4001")},
         0},
        {"Enter en la dirección pasa al puerto",
         {bascula("10.0.0.1", 3000)},
         enter({0, 0}),
         Celda{0, 1},
         {QStringLiteral("10.0.0.1:3000")},
         0},
        {"Enter en el puerto de la última fila con 3000 agrega una fila con 3000",
         {bascula("10.0.0.1", 3000)},
         enter({0, 1}),
         Celda{1, 0},
         {QStringLiteral("10.0.0.1:3000"), QStringLiteral(":3000")},
         1},
        {"Enter en un puerto con la última fila sin puerto no agrega y le da 3000",
         {bascula("10.0.0.1", 3000), bascula("10.0.0.2", std::nullopt)},
         enter({0, 1}),
         Celda{1, 0},
         {QStringLiteral("10.0.0.1:3000"), QStringLiteral("10.0.0.2:3000")},
         1},
        {"flecha derecha en la dirección pasa al puerto",
         {bascula("10.0.0.1", 3000)},
         derecha({0, 0}),
         Celda{0, 1},
         {QStringLiteral("10.0.0.1:3000")},
         0},
        {"flecha derecha en el puerto es de la rejilla",
         {bascula("10.0.0.1", 3000)},
         derecha({0, 1}),
         std::nullopt,
         {QStringLiteral("10.0.0.1:3000")},
         0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A copy for the model to change, declared before it so that it outlives the model using
        // it.
        std::vector<FilaBascula> filas = caso.inicio;
        ModeloBasculas m(filas);
        EXPECT_EQ(caso.paso(m), caso.foco);
        // The focus is compared before this call, since leaving may take away the very row the
        // focus went to.
        m.dejaFila(caso.filaDejada);
        EXPECT_EQ(comoTexto(filas), caso.final);
        EXPECT_EQ(m.rowCount(), static_cast<int>(filas.size()));
    }
}

TEST(ModeloBasculas, UnaFilaNuevaTocadaSeQueda)
{
    std::vector<FilaBascula> filas{bascula("10.0.0.1", 3000)};
    ModeloBasculas m(filas);
    // Row 0 has a port, so a new row 1 is added; without one there would be nothing to touch.
    ASSERT_EQ(m.entra(0), (Celda{1, 0}));
    ASSERT_TRUE(m.setData(m.index(1, ModeloBasculas::kIp), QStringLiteral("10.0.0.2")));
    EXPECT_FALSE(m.dejaFila(1));
    // Clicked only, it got the default port: it stays even with no address.
    ASSERT_EQ(m.entra(1), std::nullopt);
    // It is the row entered that counts, not the last one: row 0 has a port, so the new row goes
    // to the end at index 2 even though row 1 still has none.
    ASSERT_EQ(m.entra(0), (Celda{2, 0}));
    m.pulsaCelda(2);
    EXPECT_FALSE(m.dejaFila(2));
    EXPECT_EQ(comoTexto(filas),
              (QStringList{QStringLiteral("10.0.0.1:3000"), QStringLiteral("10.0.0.2:"), QStringLiteral(":3000")}));
    m.borra(1);
    EXPECT_EQ(comoTexto(filas), (QStringList{QStringLiteral("10.0.0.1:3000"), QStringLiteral(":3000")}));
}

TEST(ModeloBasculas, LoQueNoPuedeSerUnaBasculaSeRechazaAlTeclearlo)
{
    struct Caso {
        int columna;
        const char* texto;
        bool aceptado;
    };
    // Numbers with dots have to form a full IPv4 address: a part of 256, a missing part or a
    // leading zero is not let through as a host name. The long name has only valid characters and
    // is still refused. A line break would split the address over two lines of the ini file. Ports
    // run from 1 to 65535, and both cells may be left empty while editing.
    const Caso casos[] = {
        {ModeloBasculas::kIp, "192.168.1.20", true},
        {ModeloBasculas::kIp, "bascula-carnes", true},
        {ModeloBasculas::kIp, "caja2.tienda.mx", true},
        {ModeloBasculas::kIp, "", true},
        {ModeloBasculas::kIp, "192.168.1.256", false},
        {ModeloBasculas::kIp, "192.168.1", false},
        {ModeloBasculas::kIp, "192.168.01.2", false},
        {ModeloBasculas::kIp, "bascula carnes", false},
        {ModeloBasculas::kIp, "-bascula", false},
        {ModeloBasculas::kIp, "bascula\r\nscale02", false},
        {ModeloBasculas::kIp, "una-bascula-muy-lejana", false},
        {ModeloBasculas::kPuerto, "3000", true},
        {ModeloBasculas::kPuerto, "1", true},
        {ModeloBasculas::kPuerto, "65535", true},
        {ModeloBasculas::kPuerto, "", true},
        {ModeloBasculas::kPuerto, "0", false},
        {ModeloBasculas::kPuerto, "65536", false},
        {ModeloBasculas::kPuerto, "30a0", false},
        {ModeloBasculas::kPuerto, "-3000", false},
    };
    for (const Caso& caso : casos) {
        std::vector<FilaBascula> filas{bascula("10.0.0.1", 3000)};
        ModeloBasculas m(filas);
        const QModelIndex celda = m.index(0, caso.columna);
        EXPECT_EQ(m.setData(celda, QString::fromLatin1(caso.texto)), caso.aceptado) << caso.texto;
        // The reason is empty exactly when the value was taken, so a caller can show it without
        // keeping the result of setData.
        EXPECT_EQ(m.motivo().isEmpty(), caso.aceptado) << caso.texto;
        if (caso.aceptado) {
            EXPECT_EQ(celda.data().toString(), QString::fromLatin1(caso.texto));
        } else {
            // Refused, the value stays as it was.
            EXPECT_EQ(comoTexto(filas), QStringList{QStringLiteral("10.0.0.1:3000")}) << caso.texto;
        }
    }
}

TEST(ModeloBasculas, UnEditorCerradoSinCambioNoTocaLaFilaNueva)
{
    std::vector<FilaBascula> filas{bascula("10.0.0.1", 3000)};
    ModeloBasculas m(filas);
    ASSERT_EQ(m.entra(0), (Celda{1, 0}));
    // An empty text over an empty address is accepted but changes nothing, so it does not count as
    // touching the row and dejaFila still removes it.
    EXPECT_TRUE(m.setData(m.index(1, ModeloBasculas::kIp), QString()));
    EXPECT_TRUE(m.dejaFila(1));
    EXPECT_EQ(comoTexto(filas), QStringList{QStringLiteral("10.0.0.1:3000")});
}
