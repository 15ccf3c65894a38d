// B = PacketBasisTable(T, basis): the packet table T with every block outside the basis set to
// zero, for SubbandRebuild and LocalCosineRebuild. basis is K x 2 as PacketBestBasis gives it.
#include "host/gateway.h"
#include "kernels/companions/best_basis.h"

// Checks the table and the basis against each other, then has companions::basis_table fill an
// output of the table's shape. The basis must pass basis_fit before basis_table runs.
extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "PacketBasisTable";
    require_inputs(nrhs, 2, "PacketBasisTable requires two input arguments.");
    require_one_output(nlhs, "PacketBasisTable requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(rows_length(shape), "PacketBasisTable requires dyadic length");
    // Columns count depths from 0, so 4 columns mean D = 3; a table without columns gives -1,
    // which the D < 0 test refuses.
    const long long D = shape.cols - 1;
    if (D > x.J) fail("PacketBasisTable requires D <= log_2(n)");
    if (D < 0) fail("PacketBasisTable requires D >= 0");
    const double* table = signal_data(prhs[0], shape.elements(), name);
    const Shape basis_shape = shape_of(prhs[1]);
    const double* basis = signal_data(prhs[1], basis_shape.elements(), name);
    // With exactly two columns in column-major order, the depths start at basis and the indices at
    // basis + K.
    if (basis_shape.cols != 2) fail("PacketBasisTable requires a basis of two columns, depth and index");
    const long long K = basis_shape.rows;
    switch (companions::basis_fit(basis, basis + K, K, x.n, static_cast<int>(D))) {
        case companions::Fit::outside:
            fail("PacketBasisTable requires depths 0 to D and indices 0 to 2^depth - 1");
        case companions::Fit::not_a_cover:
            fail("PacketBasisTable requires blocks that cover the rows once, top to bottom");
        case companions::Fit::fits:
            break;
    }
    require_creatable(shape.rows, shape.cols, name);

    double* out = create_output(plhs, shape.rows, shape.cols);
    // K can narrow to int only after the fit check: blocks that cover n rows once number at most
    // n.
    companions::basis_table(table, x.n, basis, basis + K, static_cast<int>(K), out);
}
