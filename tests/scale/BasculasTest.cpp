// The scale library stand-in and its communication module against simulators on 127.0.0.1.

#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "fixtures/Demo.h"
#include "support/CarpetaPrueba.h"
#include "support/EnCarpeta.h"
#include "support/Procesos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

QStringList lineasDe(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    l.removeAll(QString());
    return l;
}

QString linea(const char* accion, const char* clave, const char* nombre)
{
    return QStringLiteral("%1|%2|0|10|%3|%3|0|1|0|0|0|10|01/03/2026|01/03/2026|200|AACCCCCCEEEEEE")
        .arg(QString::fromUtf8(accion), QString::fromUtf8(clave), QString::fromUtf8(nombre));
}

class BasculasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(carpeta_.ruta(QStringLiteral("raiz/Zelvanto")));
        QDir().mkpath(trabajo());
        ::setenv("DRAVONQUIL_ROOT", carpeta_.ruta(QStringLiteral("raiz")).toLocal8Bit().constData(), 1);
        ::setenv("DIBALSCOP_CONEXION_MS", "2000", 1);
        ::setenv("DIBALSCOP_RESPUESTA_MS", "1500", 1);
        QFile::copy(kBin + QStringLiteral("/libcommL.so"), trabajo() + QStringLiteral("/libcommL.so"));
        en_ = std::make_unique<EnCarpeta>(trabajo());
    }
    void TearDown() override { ::unsetenv("DRAVONQUIL_ROOT"); }

    QString trabajo() const { return carpeta_.ruta(QStringLiteral("trabajo")); }
    QString almacen(int n) const { return carpeta_.ruta(QStringLiteral("bascula%1.txt").arg(n)); }
    void articulos(const QStringList& lineas) const
    {
        GuardaLineas(carpeta_.ruta(QStringLiteral("raiz/Zelvanto/dibalscopItems2.Txt")), lineas);
    }
    static std::optional<QString> resultado() { return LeePrimeraLinea(QStringLiteral("dibalscopResults.Txt")); }

    CarpetaPrueba carpeta_;
    std::unique_ptr<EnCarpeta> en_;
    Dibalscop biblioteca_;
};

}  // namespace

TEST_F(BasculasTest, OkYLasBasculasGuardanLosArticulos)
{
    const Simulador a(almacen(1));
    const Simulador b(almacen(2));
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), {a.direccion(), b.direccion()}, false);
    articulos({linea("M", "00123", "QUESO"), linea("M", "00007", "JAMON")});
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("OK"));
    EXPECT_EQ(resultado(), QStringLiteral("OK"));
    const QStringList esperado = {linea("M", "00007", "JAMON"), linea("M", "00123", "QUESO")};
    EXPECT_EQ(lineasDe(almacen(1)), esperado);
    EXPECT_EQ(lineasDe(almacen(2)), esperado);

    // "M" inserts or replaces by key; "A" empties the table first.
    articulos({linea("M", "00007", "JAMON SERRANO"), linea("M", "00050", "PAN")});
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("OK"));
    EXPECT_EQ(lineasDe(almacen(1)), (QStringList{linea("M", "00007", "JAMON SERRANO"), linea("M", "00050", "PAN"),
                                                 linea("M", "00123", "QUESO")}));
    articulos({linea("A", "00050", "PAN")});
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("OK"));
    EXPECT_EQ(lineasDe(almacen(2)), (QStringList{linea("A", "00050", "PAN")}));
}

TEST_F(BasculasTest, LasQueFallanSeNombranYLasDemasReciben)
{
    const Simulador buena(almacen(1));
    const Simulador rechaza(almacen(2), QStringLiteral("--refuse"));
    Simulador atascada(almacen(3), QStringLiteral("--stall"));
    const Simulador otra(almacen(4));
    // The stalling scale is listed twice: sent to at once, it holds both connections together.
    EscribeArchivoBasculas(
        QStringLiteral("dibalscopScales.ini"),
        {buena.direccion(), rechaza.direccion(), atascada.direccion(), otra.direccion(), atascada.direccion()}, false);
    articulos({linea("M", "00001", "UNO")});
    QElapsedTimer reloj;
    reloj.start();
    const QString r = biblioteca_.DataSend2();
    std::cout << "send with one refusing and one stalling scale: " << reloj.elapsed() << " ms\n";
    EXPECT_EQ(r, rechaza.direccion() + QStringLiteral(", ") + atascada.direccion() + QStringLiteral(", ") +
                     atascada.direccion());
    EXPECT_EQ(resultado(), r);
    EXPECT_EQ(lineasDe(almacen(1)), QStringList{linea("M", "00001", "UNO")});
    EXPECT_EQ(lineasDe(almacen(4)), QStringList{linea("M", "00001", "UNO")});
    EXPECT_TRUE(lineasDe(almacen(3)).isEmpty());
    EXPECT_EQ(atascada.maximoAbiertas(), 2);
}

TEST_F(BasculasTest, SinModuloDeComunicacionOSinArticulos)
{
    const Simulador a(almacen(1));
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), {a.direccion()}, false);
    articulos({});
    EXPECT_EQ(biblioteca_.DataSend2(), QString());
    EXPECT_EQ(resultado(), QString());
    EXPECT_EQ(QFile(QStringLiteral("dibalscopResults.Txt")).size(), 0);
    QFile::remove(carpeta_.ruta(QStringLiteral("raiz/Zelvanto/dibalscopItems2.Txt")));
    EXPECT_EQ(biblioteca_.DataSend2(), QString());
    EXPECT_EQ(resultado(), QString());

    articulos({linea("M", "00001", "UNO")});
    QFile::remove(QStringLiteral("libcommL.so"));
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("No commL.dll"));
    EXPECT_EQ(resultado(), QStringLiteral("No commL.dll"));
    EXPECT_TRUE(lineasDe(almacen(1)).isEmpty());
}
