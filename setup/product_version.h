#pragma once
// The product's version and maker, written once. Plain #defines, because the version
// resources of both executables read them too (windres runs the C preprocessor).

#define MV_VERSION_MAJOR 1500
#define MV_VERSION_MINOR 0

#define MV_COMPANY_NAME "Morvalen Studio"
#define MV_PRODUCT_NAME "Morvalen"
#define MV_LEGAL_COPYRIGHT "Copyright (C) Morvalen Studio"

#define MV_STRINGIFY_(x) #x
#define MV_STRINGIFY(x) MV_STRINGIFY_(x)
// "1500": the version as the programs show it.
#define MV_VERSION_TEXT MV_STRINGIFY(MV_VERSION_MAJOR)
// "1500.0": the file's version in its properties.
#define MV_VERSION_DOTTED MV_VERSION_TEXT "." MV_STRINGIFY(MV_VERSION_MINOR)
