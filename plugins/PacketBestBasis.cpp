// [basis, value] = PacketBestBasis(T, cost, parameter): the best basis of a wavelet or cosine
// packet table under an additive cost, found bottom-up; basis is K x 2, one chosen block a row
// (its depth and its index from 0), top to bottom; value is its total cost.
#include <cmath>

#include "host/gateway.h"
#include "kernels/companions/best_basis.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "PacketBestBasis";
    require_inputs_between(nrhs, 2, 3, "PacketBestBasis requires two or three input arguments.");
    require_outputs(nlhs, 1, 2, "PacketBestBasis requires one or two output arguments.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(rows_length(shape), "PacketBestBasis requires dyadic length");
    const long long D = shape.cols - 1;
    if (D > x.J) fail("PacketBestBasis requires D <= log_2(n)");
    if (D < 0) fail("PacketBestBasis requires D >= 0");
    const double* table = signal_data(prhs[0], shape.elements(), name);
    const Text cost_name = text_of(prhs[1], name, "cost");
    companions::CostRule rule{companions::Cost::entropy, 0.0};
    if (!companions::cost_named(cost_name.letters, &rule.cost))
        fail("PacketBestBasis requires cost 'entropy', 'l1', 'lp' or 'threshold'");
    const bool takes_parameter = rule.cost == companions::Cost::lp || rule.cost == companions::Cost::threshold;
    if (takes_parameter && nrhs == 2) fail("PacketBestBasis requires a parameter for 'lp' and 'threshold'");
    if (!takes_parameter && nrhs == 3) fail("PacketBestBasis requires no parameter for 'entropy' and 'l1'");
    if (takes_parameter) rule.parameter = number_of(prhs[2], name, "parameter");
    if (rule.cost == companions::Cost::lp && !(rule.parameter > 0 && std::isfinite(rule.parameter)))
        fail("PacketBestBasis requires 0 < p < Inf for 'lp'");
    const long long nodes = 2LL << D;  // 2^(D+1), one more than the blocks of the tree
    require_creatable(nodes, 2, name);

    const Scratch scratch(nodes, 2);
    double* best = scratch.column(0);
    double* kept = scratch.column(1);
    const double value = companions::best_basis(table, x.n, static_cast<int>(D), rule, best, kept);
    const int K = companions::basis_size(kept, static_cast<int>(D));
    double* basis = create_output(plhs, 0, K, 2);
    companions::basis_blocks(kept, static_cast<int>(D), basis, basis + K);
    if (nlhs == 2) create_output(plhs, 1, 1, 1)[0] = value;
}
