#pragma once

#include "config/ArchivoBasculas.h"
#include "estado/RegistroEnvios.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zelvanto {

class BibliotecaBascula;
class CodigoAnsi;

// One cycle's send when each scale can get what it lacks: the scales that hold the record get its
// changes in one call, the others every line they lack in calls of their own (one per kind of
// send), all at once, so that a scale that is off or slow never holds back the others. The shop's
// scale list is never touched: each call gets a list and items file of its own in `carpeta`, and
// the outcomes, mapped back to the shop's entries, become one results file as a single call to
// every scale would have written it.
class EnvioPorBascula {
public:
    EnvioPorBascula(BibliotecaBascula& biblioteca, const CodigoAnsi& codigo, QString carpeta);

    // Plans and writes the calls: `completos` is the cycle's whole items file, `aplicar` whether a
    // whole send empties a scale's table ("A" lines), `completo` a whole send asked for every scale.
    // Throws when a file cannot be written.
    void prepara(RegistroEnvios& registro, const std::vector<EntradaBascula>& entradas, const QString& completos,
                 qint64 lineasCompletas, bool completo, bool aplicar);
    // The on-screen lines that say what goes to which scale.
    const QStringList& avisos() const { return avisos_; }
    // Lines handed to the library, over every call.
    qint64 lineasEnviadas() const;
    // Every scale is sent every line.
    bool todoCompleto() const;
    // Every call at once; returns when the last is done. From a wait's thread.
    void envia();
    // The outcomes as one results file at `resultados`, and what each scale that answered well was
    // sent (a scale that needed nothing counts as answered). Throws when the file cannot be written.
    std::vector<EntregaBascula> combina(const QString& resultados);

private:
    struct Llamada {
        EnvioBascula envio = EnvioBascula::Cambios;
        std::vector<EntradaBascula> basculas;
        QString lista;       // the call's scale list
        QString articulos;   // its items file
        QString resultados;  // where the library leaves its outcome
        qint64 lineas = 0;
    };
    QString ruta(const QString& nombre) const;

    BibliotecaBascula& biblioteca_;
    const CodigoAnsi& codigo_;
    QString carpeta_;
    std::vector<EntradaBascula> entradas_;
    std::vector<Llamada> llamadas_;
    // Held the record and needed nothing this time.
    std::vector<EntradaBascula> sinNada_;
    QStringList avisos_;
};

}  // namespace zelvanto
