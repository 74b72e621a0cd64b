#pragma once

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace zelvanto {

class Conexiones;
class Consulta;

// The settings tree in DVQ_REGISTRO: a path access with a cache of folder ids (LeeRegistro) and
// a named access for the folders "sistema"/"ventana" (GuardaValorDvqRegistro, CargaValorDvqRegistro).
class RegistroDvq {
public:
    explicit RegistroDvq(Conexiones& conexiones);
    ~RegistroDvq();
    RegistroDvq(const RegistroDvq&) = delete;
    RegistroDvq& operator=(const RegistroDvq&) = delete;

    // Reads (Leer true) or stores one value, creating missing folders and values on the way.
    // Database errors reach the caller.
    void LeeRegistro(const QString& Carpeta1, const QString& Carpeta2, const QString& Carpeta3, const QString& Nombre,
                     QString& Valor, bool Leer);
    // Stores one value of the named access as its own unit of work. A failure rolls it back and
    // throws, its text the one the box below shows.
    void GuardaValor(const QString& valor, const QString& dato, const QString& ventana, const QString& sistema);
    // The same, its failure shown in a box: false when the value was not stored.
    [[nodiscard]] bool GuardaValorDvqRegistro(const QString& valor, const QString& dato, const QString& ventana,
                                              const QString& sistema);
    // Reads one value of the named access (empty when any level is missing); a failure is shown in
    // a box and gives none.
    [[nodiscard]] std::optional<QString> CargaValorDvqRegistro(const QString& dato, const QString& ventana,
                                                               const QString& sistema);

    // The cached folder id of a path key ("a*b*c"), if any.
    std::optional<int> idEnCache(const QString& clave) const;

private:
    int RutaRegistro(const QString& Carpeta1, const QString& Carpeta2, const QString& Carpeta3, QString& Valor,
                     bool Leer);
    int BuscaNodo(const QString& Nombre, const QString& tipo, QString& Valor, int padre, bool Leer);
    int NodoRegistro(const QString& nombre, const QString& tipo, int padre, const QString& valor);
    QString LeeNodo(const QString& nombre, const QString& tipo, int padre);
    QString textoFallo(const std::exception& e) const;
    void cancela();
    void vaciaCacheSiCambioLaBase();

    Conexiones& conexiones_;
    std::unique_ptr<Consulta> qReg_;
    std::unique_ptr<Consulta> qRegUpd_;
    // Case-folded path key -> folder id, valid for the database named in baseCache_.
    QMap<QString, int> cache_;
    QString baseCache_;
};

}  // namespace zelvanto
