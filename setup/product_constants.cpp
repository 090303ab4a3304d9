/*
 * Builds the product's identity once, as a function-local static, and returns a reference to it.
 * The fields are positional, in ProductIdentity's member order.
 */
#include "setup/product_constants.h"

#include "setup/product_version.h"

const ProductIdentity& MorvalenIdentity() {
    static const ProductIdentity identity{
        "Morvalen",
        "Морвален",
        MV_PRODUCT_NAME,
        "Морвален для Windows",
        "Morvalen for Windows",
        MV_VERSION_TEXT,
        MV_VERSION_MAJOR,
        MV_VERSION_MINOR,
        "TMVMainForm",
        "morvalen_memfile",
        "Строка пути к папке с установленной программой обязательно должна содержать в себе слово \"Morvalen\"",
    };
    return identity;
}
