// The scale fan-out: an items file of N articles sent by the scale library to every scale of the
// scale file, timed from the call to its return.
//   reparto_bench CARPETA ARTICULOS IP:PUERTO...
// Prints the milliseconds and the library's answer (the scales that failed, or OK).

#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/LineaArticulo.h"
#include "fixtures/Demo.h"
#include "platform/CodigoAnsi.h"
#include "platform/LocaleUtf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace zelvanto;

// Builds a throwaway installation under CARPETA, with the items file in raiz and the scale file
// and library copy in trabajo, then times a single DataSend2 call. All the setup comes before the
// clock starts, so it stays out of the figure.
int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    zelvanto::AseguraCaracteresUtf8();
    const QStringList a = QCoreApplication::arguments();
    bool ok = false;
    // Needs at least one scale address; with fewer arguments ok stays false, so a short command
    // line and a bad number end in the same usage message.
    const int articulos = a.size() > 3 ? a[2].toInt(&ok) : 0;
    if (!ok || articulos < 1) {
        std::fputs("uso: reparto_bench CARPETA ARTICULOS IP:PUERTO...\n", stderr);
        return 2;
    }
    try {
        // Made absolute here because the working directory changes before the send.
        const QDir carpeta(QDir(a[1]).absolutePath());
        const QString raiz = carpeta.filePath(QStringLiteral("raiz"));
        const QString trabajo = carpeta.filePath(QStringLiteral("trabajo"));
        QDir().mkpath(raiz + QStringLiteral("/Zelvanto"));
        QDir().mkpath(trabajo);
        qputenv("DRAVONQUIL_ROOT", QFile::encodeName(raiz));

        const CodigoAnsi codigo = CodigoAnsi::delEntorno();
        ArchivoDeLineas items(raiz + QStringLiteral("/Zelvanto/dibalscopItems2.Txt"), codigo);
        const QString caducidad = QStringLiteral("25/12/2026");
        for (int i = 1; i <= articulos; ++i) {
            ArticuloBascula art;
            art.clave = QString::number(i);
            art.nombre = QStringLiteral("Artículo %1").arg(i);
            art.pesado = i % 3 == 0 ? 1 : 0;
            // In ten-thousandths: article 1 costs 10137, that is 1.0137. The LL keeps the product
            // in 64 bits for large counts.
            art.precio = Dinero::deDiezmilesimos(10000LL + i * 137LL);
            art.diasCaducidad = 10;
            items.agrega(AgregaArticulo(art, true, caducidad));
        }
        items.confirma();
        prueba::EscribeArchivoBasculas(trabajo + QStringLiteral("/dibalscopScales.ini"), a.mid(3), false);
        const QString modulo = trabajo + QStringLiteral("/libcommL.so");
        // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(modulo);
        if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libcommL.so"), modulo)) {
            throw std::runtime_error("libcommL.so is not beside the program");
        }
        QDir::setCurrent(trabajo);

        Dibalscop biblioteca;
        QElapsedTimer reloj;
        reloj.start();
        const QString resultado = biblioteca.DataSend2();
        // An empty answer prints as "-", and spaces are dropped so that resultado stays one field.
        std::printf("ms=%lld resultado=%s\n", static_cast<long long>(reloj.elapsed()),
                    resultado.isEmpty() ? "-" : resultado.toUtf8().replace(' ', "").constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reparto_bench: %s\n", e.what());
        return 1;
    }
    // Scales that failed show only in resultado; the exit status is still 0.
    return 0;
}
