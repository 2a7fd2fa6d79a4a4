#version 440
// A shape's fill and stroke from its edges, as the processor draws them
// into a picture of the layer (pixelsPerUnit pixels per layer unit) and
// that picture shows through the layer's transform, filtered from the four
// picture pixels nearest to this one. The pen covers what lies within half
// its width of the nearest edge, measured as the processor's stroke
// measures it; the fill covers what the winding number puts inside, the
// edge's share of a pixel worked out as a straight line across it. The
// nearest edges are found once, here; the four picture pixels take their
// distances from them along the way to the nearest point, which holds
// wherever an edge is straight over a pixel.
layout(location = 0) in vec2 position;
layout(location = 1) in vec3 listed; // the band's first edge, its own edges, all its edges
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixelsPerUnit; // of the picture
    float halfWidth; // the pen's, in picture pixels
    float evenOdd;
    vec4 fillColor; // premultiplied
    vec4 strokeColor;
    vec4 edges[192]; // in picture pixels
};

// The share of a pixel on the inside of a straight edge whose normal is n,
// the pixel's centre lying x inside it: the pixel's square seen along n
// spreads over a trapezoid.
float edgeCoverage(float x, vec2 n)
{
    float a = max(abs(n.x), abs(n.y));
    float b = min(abs(n.x), abs(n.y));
    float outer = 0.5 * (a + b);
    float inner = 0.5 * (a - b);
    if (x <= -outer)
        return 0.0;
    if (x >= outer)
        return 1.0;
    if (x < -inner) {
        float u = x + outer;
        return u * u / (2.0 * a * b);
    }
    if (x > inner) {
        float u = outer - x;
        return 1.0 - u * u / (2.0 * a * b);
    }
    return (x + 0.5 * a) / a;
}

// The pen's share of a pixel whose centre lies d from the centre line.
float penCoverage(float d)
{
    return clamp(min(d + halfWidth, 0.5) - max(d - halfWidth, -0.5), 0.0, 1.0);
}

void main()
{
    vec2 p = position * pixelsPerUnit;
    int first = int(listed.x + 0.5);
    int stroked = int(listed.y + 0.5);
    int count = int(listed.z + 0.5);
    bool fills = fillColor.a > 0.0;
    float nearPen = 1e30;
    vec2 awayPen = vec2(1.0, 0.0);
    float nearFill = 1e30;
    vec2 awayFill = vec2(1.0, 0.0);
    float winding = 0.0;
    for (int i = 0; i < 192; ++i) {
        if (i >= count)
            break;
        vec4 edge = edges[first + i];
        vec2 along = edge.zw - edge.xy;
        vec2 from = p - edge.xy;
        float length2 = dot(along, along);
        float t = length2 > 0.0 ? clamp(dot(from, along) / length2, 0.0, 1.0) : 0.0;
        vec2 off = from - t * along;
        float distance2 = dot(off, off);
        // On the edge itself the way out is across it.
        vec2 away = distance2 > 1e-12 ? off : vec2(along.y, -along.x);
        if (i < stroked && distance2 < nearPen) {
            nearPen = distance2;
            awayPen = away;
        }
        if (fills) {
            if (distance2 < nearFill) {
                nearFill = distance2;
                awayFill = away;
            }
            if ((edge.y <= p.y) != (edge.w <= p.y)) {
                float x = edge.x + (p.y - edge.y) * along.x / along.y;
                if (x > p.x)
                    winding += along.y > 0.0 ? 1.0 : -1.0;
            }
        }
    }
    float pen = sqrt(nearPen);
    vec2 penWay = normalize(awayPen);
    // Signed: positive inside the fill.
    bool inside = evenOdd > 0.5 ? mod(abs(winding), 2.0) > 0.5 : abs(winding) > 0.5;
    float fill = inside ? sqrt(nearFill) : -sqrt(nearFill);
    vec2 fillWay = normalize(awayFill) * (inside ? 1.0 : -1.0);

    vec2 at = p - 0.5;
    vec2 corner = floor(at);
    vec2 f = at - corner;
    vec4 colour[4];
    for (int k = 0; k < 4; ++k) {
        vec2 offset = corner + 0.5 + vec2(float(k - 2 * (k / 2)), float(k / 2)) - p;
        float byPen = stroked > 0 ? penCoverage(abs(pen + dot(penWay, offset))) : 0.0;
        float byFill = fills ? edgeCoverage(fill + dot(fillWay, offset), fillWay) : 0.0;
        colour[k] = strokeColor * byPen + fillColor * byFill * (1.0 - strokeColor.a * byPen);
    }
    fragColor = mix(mix(colour[0], colour[1], f.x), mix(colour[2], colour[3], f.x), f.y) * qt_Opacity;
}
