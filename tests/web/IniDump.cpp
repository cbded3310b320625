// Prints what an INIReader makes of a file: its parse result, then for each SECTION.NAME asked
// for, the value as Get, GetInteger, GetReal and GetBoolean return it. Built twice, over Debian's
// libinih and over the browser build's reader, so that the two can be compared line by line.
//
//   ini-dump FILE SECTION.NAME...
#include <cstdio>
#include <string>

#include <INIReader.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ini-dump FILE SECTION.NAME...\n");
        return 2;
    }
    const INIReader reader(argv[1]);
    std::printf("ParseError %d\n", reader.ParseError());
    for (int i = 2; i < argc; ++i) {
        const std::string query = argv[i];
        const std::size_t dot = query.find('.');
        const std::string section = query.substr(0, dot);
        const std::string name = dot == std::string::npos ? "" : query.substr(dot + 1);
        std::printf("%s: Get [%s] GetInteger %ld GetReal %.9g GetBoolean %d/%d\n", query.c_str(),
                    reader.Get(section, name, "<none>").c_str(), reader.GetInteger(section, name, -99),
                    reader.GetReal(section, name, -9.5), reader.GetBoolean(section, name, false),
                    reader.GetBoolean(section, name, true));
    }
    return 0;
}
