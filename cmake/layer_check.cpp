// An empty program that the build links with every object of the layers below the
// platform and without GLFW (framework/platform/CMakeLists.txt): a GLFW call below the
// platform is an undefined symbol here, and the build stops.
int main() {
  return 0;
}
