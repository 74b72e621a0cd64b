INSERT INTO atributos
(ATRIBUTO_ID,nombre, nombre_columna, clave_objeto, posicion, tipo, valor_default_caracter)
VALUES (GEN_ID(ID_CATALOGOS,1),'Enviar a Bascula', 'ENVIAR_A_BASCULA', 'ARTICULOS', (select coalesce(max(posicion),0)+1 from atributos), 'S', 'N');

COMMIT WORK;

alter table libres_articulos add ENVIAR_A_BASCULA SI_NO_N;
COMMIT WORK;

INSERT INTO ATRIBUTOS (ATRIBUTO_ID, NOMBRE, NOMBRE_COLUMNA, CLAVE_OBJETO, POSICION, TIPO, LONGITUD, ESCALA, VALOR_MINIMO, VALOR_MAXIMO, VALOR_DEFAULT_NUMERICO, VALOR_DEFAULT_CARACTER, DESCRIPCION)
VALUES (GEN_ID(ID_CATALOGOS,1), 'Dias de Caducidad', 'DIAS_DE_CADUCIDAD', 'ARTICULOS',(select coalesce(max(posicion),0)+1 from atributos),
    'N', 3, 0, 0, 999, 0, NULL, NULL);
COMMIT WORK;

alter table libres_articulos add DIAS_DE_CADUCIDAD   NUMERIC(3,0);
COMMIT WORK;

INSERT INTO ATRIBUTOS (ATRIBUTO_ID, NOMBRE, NOMBRE_COLUMNA, CLAVE_OBJETO, POSICION, TIPO, LONGITUD, ESCALA, VALOR_MINIMO, VALOR_MAXIMO, VALOR_DEFAULT_NUMERICO, VALOR_DEFAULT_CARACTER, DESCRIPCION)
VALUES (GEN_ID(ID_CATALOGOS,1), 'Tecla rapida', 'TECLA_RAPIDA', 'ARTICULOS',(select coalesce(max(posicion),0)+1 from atributos),
    'N', 2, 0, 0, 99, 0, NULL, NULL);
COMMIT WORK;

alter table libres_articulos add TECLA_RAPIDA   NUMERIC(2,0);
COMMIT WORK;

INSERT INTO atributos
(ATRIBUTO_ID,nombre, nombre_columna, clave_objeto, posicion, tipo, valor_default_caracter)
VALUES (GEN_ID(ID_CATALOGOS,1),'Pesado', 'PESADO', 'ARTICULOS', (select coalesce(max(posicion),0)+1 from atributos), 'S', 'N');

COMMIT WORK;

alter table libres_articulos add PESADO  SI_NO_N;
COMMIT WORK;

insert into roles_claves_articulos (rol_clave_art_id,nombre,es_ppal,es_gtin)  values(-1,'Clave bascula','N','N');

INSERT INTO Clasificadores_Cat
  (Clasificador_Id,Tipo_Objeto, nombre, Nombre_Abrev, Descripcion, Usuario_Creador, Fecha_Hora_Creacion)
  VALUES (-1,'A','Enviar a Bascula','Enviar a Bascula','Determina si el articulo sera eviado a la bascula por medio de Zelvanto. Seleccione como valor pesado si desea que el artículo se pese o Pieza si se vendera como unidad.',Current_User,Current_Timestamp);

    Insert into Clasificadores_Cat_Valores
    (Valor_Clasif_id,Clasificador_id,Valor,Posicion)
    Values (-1,(Select Clasificador_id from Clasificadores_Cat where nombre='Enviar a Bascula'),'Pesado',1);

     Insert into Clasificadores_Cat_Valores
    (Valor_Clasif_id,Clasificador_id,Valor,Posicion)
    Values (-1,(Select Clasificador_id from Clasificadores_Cat where nombre='Enviar a Bascula'),'Pieza',2);

COMMIT WORK;

    INSERT INTO Clasificadores_Cat
  (Clasificador_Id,Tipo_Objeto, nombre, Nombre_Abrev, Descripcion, Usuario_Creador, Fecha_Hora_Creacion)
  VALUES (-1,'A','Dias de caducidad','Dias de caducidad','Ingresar un numero entero como valor el cual sera los dias de caducidad del artículo que lo tenga asignado.',Current_User,Current_Timestamp);

COMMIT WORK;
