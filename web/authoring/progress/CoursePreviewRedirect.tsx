import { Navigate, useParams } from 'react-router';

/** The old preview address leads to the course page. */
export function CoursePreviewRedirect() {
  const { id = '' } = useParams();
  return <Navigate to={`/admin/courses/${id}`} replace />;
}
