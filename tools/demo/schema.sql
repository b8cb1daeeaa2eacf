-- Tables the panel reads, as the point-of-sale system keeps them, and one registered
-- panel for the demo installation: store 1, panel 1.
-- Run by create-demo-db.sh right after CREATE DATABASE (dialect 3, no character set).

CREATE TABLE CADPAINELSENHA (
    LOJ_CODIGO        INTEGER NOT NULL,
    PNL_CODIGO        INTEGER NOT NULL,
    PNL_IMAGEM        VARCHAR(100),
    PNL_ALERTA        VARCHAR(100),
    PNL_QTDEALERTA    INTEGER,
    PNL_ATIVO         CHAR(1),
    PNL_CORFONTETEXTO VARCHAR(30),
    CONSTRAINT PK_CADPAINELSENHA PRIMARY KEY (LOJ_CODIGO, PNL_CODIGO)
);

-- The primary key doubles as the index of the panel's poll (store, panel, newest
-- sequence first) and makes two callers that pick the same next number collide
-- instead of writing the same call twice.
CREATE TABLE SENHA (
    LOJ_CODIGO       INTEGER NOT NULL,
    PNL_CODIGO       INTEGER NOT NULL,
    SEN_SEQ          INTEGER NOT NULL,
    SEN_SENHA        VARCHAR(10),
    SEN_INFADICIONAL VARCHAR(60),
    CONSTRAINT PK_SENHA PRIMARY KEY (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ)
);
CREATE DESCENDING INDEX IX_SENHA_ULTIMAS ON SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ);

INSERT INTO CADPAINELSENHA
    (LOJ_CODIGO, PNL_CODIGO, PNL_IMAGEM, PNL_ALERTA, PNL_QTDEALERTA, PNL_ATIVO, PNL_CORFONTETEXTO)
VALUES (1, 1, 'fundo.jpg', 'chamada.wav', 2, 'S', 'clWhite');

COMMIT;
