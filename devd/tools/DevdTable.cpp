// velk-devd-table: what the build and the tests take from velk-devd's code.
//   velk-devd-table routes   each route of the table: METHOD<TAB>PATH
//   velk-devd-table limits   each figure of Limits.h that the man page
//                            states: NAME<TAB>TEXT (the build writes the
//                            page's "@NAME@" from it)
#include <cstdio>
#include <cstring>

#include "LimitsText.h"
#include "Routes.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "routes") == 0) {
        for (const devd::Route& route : devd::RouteTable()) std::printf("%s\t%s\n", route.method, route.path);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "limits") == 0) {
        for (const auto& [name, text] : devd::LimitFigures()) std::printf("%s\t%s\n", name.c_str(), text.c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: velk-devd-table routes|limits\n");
    return 2;
}
