// Triangular meshes beside CGAL on the same 81,920-triangle icosphere: vertex normals, area and
// volume of the whole mesh, and the inside test per query point (CGAL's side-of-mesh test on an
// AABB tree built once, outside the timing).
#include "geometry/trimesh.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "tests/geometry/trimesh_testing.h"

#ifdef VELLORA_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/compute_normal.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

// Runs each operation on one sphere that both libraries share: cgalSphere() copies the vertices
// and triangles of sphere() in order, so coordinates, numbering and orientation agree. The two
// spheres are statics built at first use. The normals benchmarks write into their mesh and
// therefore work on a copy, while the others read the shared one. The inside tests take one query
// point per iteration and cycle through the list, so their time is per point, not per batch.
constexpr int levels = 6;

const TriMesh<double>& sphere() {
  // Splitting each of an icosahedron's 20 faces in four, 6 times over, gives 20 * 4^6 = 81,920
  // triangles. The offset is repeated as literals in queries(), so the two must change together.
  static const TriMesh<double> mesh = icosphere<double>(levels, 1.0, {0.1, -0.2, 0.3});
  return mesh;
}

// Query points in the cube around the sphere, half of them inside.
std::vector<Vector<double>> queries() {
  // The fixed seed gives containsOurs and containsCgal the same points in the same order.
  std::mt19937 random(25);
  // With a radius of 1 the cube reaches 0.1 beyond the sphere on every side; x, for example, runs
  // from -1.0 to 1.2.
  std::uniform_real_distribution<double> coordinate(-1.1, 1.1);
  std::vector<Vector<double>> points;
  for (int i = 0; i < 64; ++i)
    points.push_back(point<double>(
        {0.1 + coordinate(random), -0.2 + coordinate(random), 0.3 + coordinate(random)}));
  return points;
}

void normalsOurs(benchmark::State& state) {
  // A copy, since computeNormals changes the mesh and sphere() hands out a const reference.
  TriMesh<double> mesh = sphere();
  for (auto _ : state) {
    mesh.computeNormals();
    benchmark::DoNotOptimize(mesh.getNormal(1)[0]);
  }
}

void areaOurs(benchmark::State& state) {
  const TriMesh<double>& mesh = sphere();
  for (auto _ : state) benchmark::DoNotOptimize(mesh.area());
}

void volumeOurs(benchmark::State& state) {
  const TriMesh<double>& mesh = sphere();
  for (auto _ : state) benchmark::DoNotOptimize(mesh.volume());
}

void containsOurs(benchmark::State& state) {
  const TriMesh<double>& mesh = sphere();
  const std::vector<Vector<double>> points = queries();
  std::size_t i = 0;
  // The index wraps round the 64 points: iteration 64 takes point 0 again. The reported time is
  // thus an average over points inside and outside.
  for (auto _ : state) benchmark::DoNotOptimize(mesh.contains(points[i++ % points.size()]));
}

#ifdef VELLORA_HAVE_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using SurfaceMesh = CGAL::Surface_mesh<Point>;
namespace PMP = CGAL::Polygon_mesh_processing;

const SurfaceMesh& cgalSphere() {
  // The lambda is called on the spot, so the static can be const although building it takes
  // several steps.
  static const SurfaceMesh surface = [] {
    const TriMesh<double>& mesh = sphere();
    SurfaceMesh result;
    // Holds CGAL's handle for each vertex at that vertex's own index, which lets the triangle
    // indexes below select the handles directly.
    std::vector<SurfaceMesh::Vertex_index> vertices;
    for (int v = 0; v < mesh.getNumVertices(); ++v)
      vertices.push_back(result.add_vertex(Point(mesh[v][0], mesh[v][1], mesh[v][2])));
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
      const Vector<int>& p = mesh.getTriangleIndexes(t);
      // The corners keep their order, because the direction of the normals and the sign of CGAL's
      // volume depend on it.
      result.add_face(vertices[p[0]], vertices[p[1]], vertices[p[2]]);
    }
    return result;
  }();
  return surface;
}

void normalsCgal(benchmark::State& state) {
  SurfaceMesh surface = cgalSphere();
  // add_property_map returns the map and a flag that tells whether it was newly created; only the
  // map is needed. It belongs to the local copy, so the shared surface gains no property.
  auto normals = surface.add_property_map<SurfaceMesh::Vertex_index, Kernel::Vector_3>("v:n").first;
  for (auto _ : state) {
    PMP::compute_vertex_normals(surface, normals);
    benchmark::DoNotOptimize(normals[*surface.vertices().begin()]);
  }
}

void areaCgal(benchmark::State& state) {
  const SurfaceMesh& surface = cgalSphere();
  for (auto _ : state) benchmark::DoNotOptimize(PMP::area(surface));
}

void volumeCgal(benchmark::State& state) {
  const SurfaceMesh& surface = cgalSphere();
  for (auto _ : state) benchmark::DoNotOptimize(PMP::volume(surface));
}

void containsCgal(benchmark::State& state) {
  const CGAL::Side_of_triangle_mesh<SurfaceMesh, Kernel> inside(cgalSphere());
  std::vector<Point> points;
  // The points are converted before the loop, so the timing covers the test alone.
  for (const Vector<double>& p : queries()) points.emplace_back(p[0], p[1], p[2]);
  std::size_t i = 0;
  // CGAL's answer has three values, inside, outside or on the boundary.
  for (auto _ : state) benchmark::DoNotOptimize(inside(points[i++ % points.size()]));
}
#endif

}  // namespace

BENCHMARK(normalsOurs)->Name("BM_TriMeshNormals81920/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(areaOurs)->Name("BM_TriMeshArea81920/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(volumeOurs)->Name("BM_TriMeshVolume81920/ours")->Unit(benchmark::kMillisecond);
// Microseconds here, since an iteration tests a single point and doesn't process the whole mesh as
// a unit of work.
BENCHMARK(containsOurs)
    ->Name("BM_TriMeshContainsPerQuery81920/ours")
    ->Unit(benchmark::kMicrosecond);
#ifdef VELLORA_HAVE_CGAL
BENCHMARK(normalsCgal)->Name("BM_TriMeshNormals81920/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK(areaCgal)->Name("BM_TriMeshArea81920/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK(volumeCgal)->Name("BM_TriMeshVolume81920/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK(containsCgal)
    ->Name("BM_TriMeshContainsPerQuery81920/cgal")
    ->Unit(benchmark::kMicrosecond);
#endif
