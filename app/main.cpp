#include <cstdio>

// TODO: the program-start issue builds the real entry (single instance,
// settings, folders, archives, window, frame loop); until then the program
// only reports that it started and ends.
int main()
{
    std::printf("Quor4: started, nothing to show yet, ending.\n");
    return 0;
}
