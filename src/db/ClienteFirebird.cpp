#include "db/ClienteFirebird.h"

#include "platform/Errores.h"

#include <QDir>

namespace zelvanto::fb {

namespace {

std::unique_ptr<BibliotecaDinamica> CargaCliente()
{
    QStringList causas;
    for (const QString& candidato : CandidatosClienteFirebird()) {
        try {
            return std::make_unique<BibliotecaDinamica>(candidato);
        } catch (const Error& e) {
            causas << e.texto();
        }
    }
    throw Error(QStringLiteral("No se encontró el cliente de Firebird (%1), que Zelvanto necesita para leer la "
                               "base de datos de Microsip. Instale el cliente de Firebird de la misma versión y "
                               "bits que Zelvanto, o copie la librería junto al programa. Se intentó: %2")
                    .arg(NombreDeBiblioteca(QStringLiteral("fbclient")), causas.join(QStringLiteral("; "))));
}

}  // namespace

ClienteFirebird::ClienteFirebird(std::unique_ptr<BibliotecaDinamica> biblioteca) : biblioteca_(std::move(biblioteca))
{
    using Maestro = Firebird::IMaster* (*)();
    const auto maestro = biblioteca_->funcion<Maestro>("fb_get_master_interface");
    cuentaEventos_ = biblioteca_->funcion<decltype(&isc_event_counts)>("isc_event_counts");
    if (maestro == nullptr || cuentaEventos_ == nullptr) {
        throw Error(QStringLiteral("La librería %1 no es un cliente de Firebird 3 o posterior")
                        .arg(QDir::toNativeSeparators(biblioteca_->ruta())),
                    biblioteca_->ruta());
    }
    master_ = maestro();
}

const ClienteFirebird& ClienteFirebird::delProceso()
{
    // Loaded once and kept until the process ends, as the client's own master interface is.
    static const ClienteFirebird cliente(CargaCliente());
    return cliente;
}

}  // namespace zelvanto::fb
