#include "db/Consulta.h"
#include "platform/Errores.h"

#include "db/Conexion.h"
#include "db/Fb.h"
#include "db/ParametrosNombrados.h"
#include "db/Transaccion.h"
#include "platform/CodigoAnsi.h"
#include "platform/Conversiones.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zelvanto {

using namespace Firebird;

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kLargoTextoConvertido = 64;

template <class T>
T lee(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void escribe(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Into the room the array already has, when nobody else shares it.
void copiaEn(QByteArray& destino, const unsigned char* p, qsizetype largo)
{
    destino.resize(largo);
    if (largo > 0) {
        std::memcpy(destino.data(), p, static_cast<size_t>(largo));
    }
}

}  // namespace

Consulta::Consulta(Conexion& conexion, Transaccion& transaccion, QString nombre, OpcionesConsulta opciones)
    : conexion_(conexion), transaccion_(transaccion), nombre_(std::move(nombre)), opciones_(opciones)
{
    conexion_.registra(this);
}

Consulta::~Consulta()
{
    liberaSentencia();
    conexion_.olvida(this);
}

void Consulta::ponSQL(const QStringList& lineas)
{
    ponSQL(lineas.join(u'\n'));
}

void Consulta::ponSQL(const QString& texto)
{
    liberaSentencia();
    sql_ = texto;
    if (opciones_.parametrosNombrados) {
        SqlPosicional posicional = ConviertePosicional(texto);
        sqlPosicional_ = std::move(posicional.sql);
        nombresParametros_ = std::move(posicional.nombres);
    } else {
        sqlPosicional_ = texto;
        nombresParametros_.clear();
    }
    valores_.clear();
}

void Consulta::prepara()
{
    if (preparada()) {
        return;
    }
    if (!conexion_.abierta()) {
        throw Error(QStringLiteral("La base de datos no está conectada"), conexion_.baseDatos);
    }
    if (!transaccion_.activa()) {
        if (!opciones_.iniciaTransaccion) {
            throw Error(QStringLiteral("La transacción no está activa"), nombre_);
        }
        transaccion_.inicia();
    }
    const QByteArray bytes = conexion_.codigo().codifica(sqlPosicional_);
    // Everything is built in locals and kept only once whole: a failure half-way leaves nothing
    // prepared.
    fb::Contado<IStatement> nueva;
    fb::Contado<IMessageMetadata> salida;
    std::vector<Columna> columnas;
    fb::llama(conexion_.codigo(), [&](ThrowStatusWrapper* st) {
        nueva.reset(conexion_.attachment()->prepare(st, transaccion_.handle(), static_cast<unsigned>(bytes.size()),
                                                    bytes.constData(), static_cast<unsigned>(conexion_.dialecto),
                                                    IStatement::PREPARE_PREFETCH_METADATA));
        const fb::Contado<IMessageMetadata> meta(nueva->getOutputMetadata(st));
        const unsigned n = meta->getCount(st);
        const fb::Contado<IMetadataBuilder> b(meta->getBuilder(st));
        columnas.assign(n, {});
        for (unsigned i = 0; i < n; ++i) {
            Columna& c = columnas[i];
            c.nombre = QString::fromUtf8(meta->getAlias(st, i));
            const unsigned tipo = meta->getType(st, i) & ~1U;
            const unsigned charset = meta->getCharSet(st, i);
            switch (tipo) {
                case SQL_TEXT:
                case SQL_VARYING:
                    c.clase = Clase::Texto;
                    c.esChar = tipo == SQL_TEXT;
                    c.utf8 = charset == kCharsetUnicodeFss || charset == kCharsetUtf8;
                    break;
                case SQL_SHORT:
                case SQL_LONG:
                case SQL_INT64:
                    c.clase = Clase::Entero;
                    c.escala = meta->getScale(st, i);
                    break;
                case SQL_FLOAT:
                case SQL_DOUBLE:
                case SQL_D_FLOAT:
                    c.clase = Clase::Real;
                    break;
                case SQL_BOOLEAN:
                    c.clase = Clase::Booleano;
                    break;
                default:
                    // Dates, times and the rest arrive as text formatted by the server.
                    b->setType(st, i, SQL_VARYING);
                    b->setLength(st, i, kLargoTextoConvertido);
                    b->setCharSet(st, i, kCharsetNone);
                    c.clase = Clase::Texto;
                    break;
            }
        }
        salida.reset(b->getMetadata(st));
        for (unsigned i = 0; i < n; ++i) {
            Columna& c = columnas[i];
            c.tipo = salida->getType(st, i) & ~1U;
            c.largo = salida->getLength(st, i);
            c.desplazamiento = salida->getOffset(st, i);
            c.desplazamientoNulo = salida->getNullOffset(st, i);
        }
        bufferSalida_.assign(salida->getMessageLength(st), 0);
    });
    columnas_ = std::move(columnas);
    metaSalida_ = std::move(salida);
    sentencia_ = std::move(nueva);
}

void Consulta::ponValor(const QString& nombre, const Valor& valor)
{
    const QString clave = nombre.toUpper();
    if (!nombresParametros_.contains(clave)) {
        throw Error(QStringLiteral("Parámetro no encontrado: ") + nombre, nombre_);
    }
    valores_.insert(clave, valor);
}

void Consulta::ponTexto(const QString& nombre, const QString& valor)
{
    ponValor(nombre, valor);
}

void Consulta::ponEntero(const QString& nombre, qint64 valor)
{
    ponValor(nombre, valor);
}

void Consulta::ponDinero(const QString& nombre, Dinero valor)
{
    ponValor(nombre, valor);
}

void Consulta::ponNulo(const QString& nombre)
{
    ponValor(nombre, Nulo{});
}

void Consulta::limpiaParametros()
{
    valores_.clear();
}

void Consulta::ejecuta()
{
    cierra();
    if (!transaccion_.activa() && opciones_.iniciaTransaccion) {
        transaccion_.inicia();
    }
    if (!transaccion_.activa()) {
        throw Error(QStringLiteral("La transacción no está activa"), nombre_);
    }
    prepara();
    const CodigoAnsi& codigo = conexion_.codigo();
    bool dejaCursor = false;
    fb::llama(conexion_.codigo(), [&](ThrowStatusWrapper* st) {
        const fb::Contado<IMessageMetadata> metaEntrada(sentencia_->getInputMetadata(st));
        const unsigned n = metaEntrada->getCount(st);
        if (n != static_cast<unsigned>(nombresParametros_.size())) {
            throw Error(QStringLiteral("El número de parámetros no coincide con la sentencia"), nombre_);
        }
        std::vector<QByteArray> textos(n);
        const fb::Contado<IMetadataBuilder> b(metaEntrada->getBuilder(st));
        for (unsigned i = 0; i < n; ++i) {
            const Valor v = valores_.value(nombresParametros_[static_cast<qsizetype>(i)], Nulo{});
            if (const auto* t = std::get_if<QString>(&v)) {
                textos[i] = codigo.codifica(*t);
                b->setType(st, i, SQL_VARYING);
                b->setLength(st, i, std::max<unsigned>(1, static_cast<unsigned>(textos[i].size())));
                b->setCharSet(st, i, kCharsetNone);
            } else if (std::holds_alternative<qint64>(v) || std::holds_alternative<Dinero>(v)) {
                b->setType(st, i, SQL_INT64);
                b->setLength(st, i, sizeof(qint64));
                b->setScale(st, i, std::holds_alternative<Dinero>(v) ? -Dinero::kDecimales : 0);
            }
        }
        const fb::Contado<IMessageMetadata> meta(b->getMetadata(st));
        std::vector<unsigned char> entrada(meta->getMessageLength(st), 0);
        for (unsigned i = 0; i < n; ++i) {
            const Valor v = valores_.value(nombresParametros_[static_cast<qsizetype>(i)], Nulo{});
            unsigned char* p = entrada.data() + meta->getOffset(st, i);
            escribe<ISC_SHORT>(entrada.data() + meta->getNullOffset(st, i),
                               std::holds_alternative<Nulo>(v) ? ISC_SHORT(-1) : ISC_SHORT(0));
            if (std::holds_alternative<QString>(v)) {
                escribe<ISC_USHORT>(p, static_cast<ISC_USHORT>(textos[i].size()));
                std::memcpy(p + sizeof(ISC_USHORT), textos[i].constData(), static_cast<size_t>(textos[i].size()));
            } else if (const auto* e = std::get_if<qint64>(&v)) {
                escribe<ISC_INT64>(p, *e);
            } else if (const auto* d = std::get_if<Dinero>(&v)) {
                escribe<ISC_INT64>(p, d->diezmilesimos());
            }
        }
        const unsigned tipo = sentencia_->getType(st);
        if (tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd) {
            cursor_.pon(
                sentencia_->openCursor(st, transaccion_.handle(), meta.get(), entrada.data(), metaSalida_.get(), 0));
            dejaCursor = true;
            eof_ = cursor_->fetchNext(st, bufferSalida_.data()) != IStatus::RESULT_OK;
            if (!eof_) {
                leeFila(bufferSalida_.data());
            }
        } else {
            const bool conFila = !columnas_.empty();
            sentencia_->execute(st, transaccion_.handle(), meta.get(), entrada.data(),
                                conFila ? metaSalida_.get() : nullptr, conFila ? bufferSalida_.data() : nullptr);
            filasAfectadas_ = sentencia_->getAffectedRecords(st);
            eof_ = !conFila;
            if (conFila) {
                leeFila(bufferSalida_.data());
            }
        }
    });
    if (!dejaCursor && opciones_.confirmaTrasEjecutar) {
        transaccion_.confirma();
    }
}

void Consulta::siguiente()
{
    if (!cursor_ || eof_) {
        eof_ = true;
        return;
    }
    fb::llama(conexion_.codigo(), [&](ThrowStatusWrapper* st) {
        eof_ = cursor_->fetchNext(st, bufferSalida_.data()) != IStatus::RESULT_OK;
    });
    if (!eof_) {
        leeFila(bufferSalida_.data());
    }
}

void Consulta::cierra()
{
    eof_ = true;
    fila_.clear();
    cursor_.cierra();
}

bool Consulta::esDDL()
{
    prepara();
    return fb::llama(conexion_.codigo(),
                     [&](ThrowStatusWrapper* st) { return sentencia_->getType(st) == isc_info_sql_stmt_ddl; });
}

void Consulta::abandonaCursor() noexcept
{
    cursor_.abandona();
}

void Consulta::liberaSentencia() noexcept
{
    eof_ = true;
    fila_.clear();
    abandonaCursor();
    metaSalida_.reset();
    sentencia_.reset();
}

void Consulta::leeFila(const unsigned char* buffer)
{
    // The cells are reused row after row, their byte buffers with their room; what a null cell
    // still holds is never read.
    fila_.resize(columnas_.size());
    for (size_t i = 0; i < columnas_.size(); ++i) {
        const Columna& c = columnas_[i];
        Celda& celda = fila_[i];
        celda.nulo = lee<ISC_SHORT>(buffer + c.desplazamientoNulo) != 0;
        if (celda.nulo) {
            continue;
        }
        const unsigned char* p = buffer + c.desplazamiento;
        switch (c.tipo) {
            case SQL_TEXT:
                copiaEn(celda.bytes, p, c.largo);
                if (opciones_.recortaChar) {
                    while (celda.bytes.endsWith(' ')) {
                        celda.bytes.chop(1);
                    }
                }
                break;
            case SQL_VARYING:
                copiaEn(celda.bytes, p + sizeof(ISC_USHORT), lee<ISC_USHORT>(p));
                break;
            case SQL_SHORT:
                celda.entero = lee<ISC_SHORT>(p);
                break;
            case SQL_LONG:
                celda.entero = lee<ISC_LONG>(p);
                break;
            case SQL_INT64:
                celda.entero = lee<ISC_INT64>(p);
                break;
            case SQL_FLOAT:
                celda.real = lee<float>(p);
                break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                celda.real = lee<double>(p);
                break;
            case SQL_BOOLEAN:
                celda.entero = *p != 0 ? 1 : 0;
                break;
            default:
                break;
        }
    }
}

const Consulta::Celda& Consulta::celda(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= columnas_.size()) {
        throw Error(QStringLiteral("Campo %1 fuera de rango en %2").arg(i).arg(nombre_), nombre_);
    }
    if (fila_.empty()) {
        throw Error(QStringLiteral("La consulta %1 no tiene fila actual").arg(nombre_), nombre_);
    }
    return fila_[static_cast<size_t>(i)];
}

QString Consulta::nombreColumna(int i) const
{
    return columnas_.at(static_cast<size_t>(i)).nombre;
}

int Consulta::indiceColumna(const QString& nombre) const
{
    for (size_t i = 0; i < columnas_.size(); ++i) {
        if (columnas_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    throw Error(QStringLiteral("Campo no encontrado: ") + nombre, nombre_);
}

bool Consulta::esNulo(int i) const
{
    return celda(i).nulo;
}

QString Consulta::texto(int i) const
{
    const Celda& v = celda(i);
    if (v.nulo) {
        return {};
    }
    const Columna& c = columnas_[static_cast<size_t>(i)];
    switch (c.clase) {
        case Clase::Texto:
            return c.utf8 ? QString::fromUtf8(v.bytes) : conexion_.codigo().decodifica(v.bytes);
        case Clase::Entero:
            return DecimalCorto(v.entero, c.escala);
        case Clase::Real:
            return QString::number(v.real, 'g', 15);
        case Clase::Booleano:
            return v.entero != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

qint64 Consulta::entero(int i) const
{
    const Celda& v = celda(i);
    if (v.nulo) {
        return 0;
    }
    const Columna& c = columnas_[static_cast<size_t>(i)];
    switch (c.clase) {
        case Clase::Texto:
            return EnteroEstricto(texto(i));
        case Clase::Entero:
            if (c.escala >= 0) {
                return v.entero;
            }
            return std::llround(static_cast<double>(Dinero::deEscalado(v.entero, c.escala).diezmilesimos()) / 10000.0);
        case Clase::Real:
            return std::llround(v.real);
        case Clase::Booleano:
            return v.entero;
    }
    return 0;
}

Dinero Consulta::dinero(int i) const
{
    const Celda& v = celda(i);
    if (v.nulo) {
        return {};
    }
    const Columna& c = columnas_[static_cast<size_t>(i)];
    switch (c.clase) {
        case Clase::Texto:
            return Dinero::deTexto(texto(i));
        case Clase::Entero:
            return Dinero::deEscalado(v.entero, c.escala);
        case Clase::Real:
            return Dinero::deReal(v.real);
        case Clase::Booleano:
            return Dinero::deEscalado(v.entero, 0);
    }
    return {};
}

}  // namespace zelvanto
